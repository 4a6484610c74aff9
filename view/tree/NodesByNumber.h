#pragma once
#include <array>
#include <memory>
#include <vector>

struct TTreeNode;

// The nodes of a tree or list by object number. The numbers run over the
// whole object table while a list holds a few of them and the tree only the
// folders opened: the table is held in pages made as their first node comes.
class TNodesByNumber {
public:
    TTreeNode *at(int num) const
    {
        const size_t page = size_t(num) / kPage;
        return num >= 0 && page < m_pages.size() && m_pages[page] ? (*m_pages[page])[size_t(num) % kPage]
                                                                  : nullptr;
    }
    // The entry for a number, its page made when missing.
    TTreeNode *&slot(int num)
    {
        const size_t page = size_t(num) / kPage;
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        if (!m_pages[page])
            m_pages[page] = std::make_unique<Page>();
        return (*m_pages[page])[size_t(num) % kPage];
    }
    void clear() { m_pages.clear(); }

private:
    static constexpr size_t kPage = 256;
    using Page = std::array<TTreeNode *, kPage>;
    std::vector<std::unique_ptr<Page>> m_pages;
};
