#pragma once
#include <QString>
#include <cstdint>

// Values shared by the scene's classes. Their numbers are stored in project files
// and sent to the server, so they are fixed.

class TScene;
class TSceneObject;
class TContainerObject;

// Colours are $AABBGGRR.
using TColor = uint32_t;

// How a new or moved object finds its cell.
enum class TPlaceMode : int {
    NearestCell = 0, // x, y are cells; the nearest free cell is searched
    ViewPixels = 1,  // x, y are fractional cells of the displayed view (scroll added)
    ExactCell = 2,   // exact cell; (-1, -1) = any free cell
    NotPlaced = 3,   // registered only; the caller places it
};

// What a change notification reports.
enum class TChangeKind : int {
    Created = 0,
    Deleted = 1,
    Modified = 2,
    MovedWithinParent = 3,
    MovedToParent = 4,
    Resized = 5, // expanded, collapsed or resized
};

// Operation of server message 4.
enum class TServerOp : int { Insert = 0, Update = 1, Delete = 2 };

// Result of TSceneObject::Kind().
enum class TObjectKind : int {
    Other = 0,
    ProjectRoot = 1,
    Contact = 2,
    Individuality = 3,
    Folder = 4,
    Note = 5,
    Link = 6,
    Task = 7,
    Reminder = 8,
    Holiday = 9,
    Flag = 10,
};

// Record "type" of an object (ServerTypeCode).
enum class TServerObjectType : int {
    Any = -1,
    Note = 0,
    Area = 1,
    Contact = 2,
    File = 3,
    Directory = 4,
    ShortCut = 5,
    Individuality = 6,
    EventTask = 7,
    EventHoliday = 8,
    EventFlag = 9,
    EventPrompt = 10,
};

// System-folder kind, bits 3-7 of Flags.
namespace TSystemFolderKind {
constexpr int None = 0;
constexpr int RecycleBin = 1;
constexpr int Holidays = 7;
constexpr int Events = 8;
constexpr int Reminders = 9;
constexpr int Notes = 18;
constexpr int Tasks = 19;
constexpr int Contacts = 20;
constexpr int ProjectRoot = 31;
} // namespace TSystemFolderKind

// Access levels of shared projects.
namespace TAccessLevel {
constexpr int None = 0;
constexpr int ReadOnly = 1;
constexpr int Full = 2;
constexpr int Admin = 3;
} // namespace TAccessLevel

// Kinds of the notice box.
enum class TNoticeKind : int { Confirmation = 4, Error = 5, Information = 6, Warning = 7 };

namespace SceneLimits {
constexpr int kMaxObjectNumber = 65500; // object numbers run 1..65,500
constexpr int kTableGrowth = 500;
constexpr int kMaxSelection = 1000;
constexpr int kHistoryCapacity = 20;     // entered containers (entries 1..20)
constexpr int kMaxBreadcrumbs = 31;      // entries 0..30
constexpr int kMaxFocusChain = 10;
constexpr int kUndoCapacity = 16;
constexpr int kMaxNameLength = 100;
constexpr int kMaxChildCount = 65535;
// Cells are stored as 16-bit signed columns and rows: grids end at 32,767.
constexpr int kMaxCellIndex = 32767;
constexpr uint16_t kSelectedBit = 1u << 12;
} // namespace SceneLimits

// Arguments of the second creation phase (TScene::AddObject). The class's own
// extra values (task type and the like) are set on the object before it is added.
struct TCreateArgs {
    double x = -1;
    double y = -1;
    QString name;
    TPlaceMode mode = TPlaceMode::ExactCell;
    TContainerObject *parent = nullptr; // nullptr = the displayed container
    int objNum = -1;                    // -1 = the next free number
    // Containers only: state and size before placing, so an expanded one is
    // placed over its whole area.
    bool expanded = false;
    int sizeX = 3;
    int sizeY = 3;
};
