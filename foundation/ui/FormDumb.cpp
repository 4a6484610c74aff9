#include "FormDumb.h"

#include "GlobalWindow.h"


TFormDumb::TFormDumb()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormDumb"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(0, 0);
    // The native window must exist for the owned windows to name it as their owner.
    winId();
}

void TFormDumb::setVisible(bool visible)
{
    if (!visible)
        QWidget::setVisible(false);
}

void TFormDumb::Adopt(QWidget *popup)
{
    if (!popup)
        return;
    const bool wasVisible = popup->isVisible();
    const Qt::WindowFlags keep = popup->windowFlags() & ~Qt::WindowType_Mask;
    popup->setParent(this, keep | Qt::Tool);
    if (wasVisible)
        popup->show();
}

TFormDumb *FormDumb()
{
    return GlobalWindow<TFormDumb>();
}
