// The text screen: colour table, direct writing, frames, the window stack of
// saved screens, the cursor, and the fixed parts of the main screen.
#pragma once

#include <cstdint>
#include <string>

// Attribute slots 1 to 35 (index 0 unused). InitVideo fills it with the colour
// or the monochrome values.
extern uint8_t ColourTable[36];
// The slots of ColourTable, named for their role (8, 15, 27 and 28 are unused).
enum ColourRole : int {
    kColourEditorText = 1,         // text editor lines
    kColourViewerText = 2,         // viewer text, About box text
    kColourViewerFrame = 3,        // viewer frame, About box frame
    kColourHelpBody = 4,           // Help box body
    kColourHelpFrame = 5,          // Help box frame and title
    kColourHotKeysBox = 6,         // Hot Keys box, Book Data box
    kColourTagNames = 7,           // tag names in the Tag List box
    kColourWelcome = 9,            // welcome box, Tag List box frame
    kColourMenu = 10,               // menu bar entries and items; Search List indicator
    kColourMenuHot = 11,            // menu hot letter
    kColourMenuSelected = 12,       // menu selected
    kColourMenuSelectedHot = 13,    // menu selected hot letter
    kColourFrame = 14,              // frame lines: main frame, pulldowns, title bar, most screens
    kColourFieldLabel = 16,         // plant field labels, titles of editor frames
    kColourEditorFrame = 17,        // editor frames and status lines, plant list
    kColourTextPane = 18,           // Reference and Work Task text panes
    kColourMarkedLine = 19,         // text editor marked lines
    kColourScreenLabel = 20,        // labels of the setup, new-book and search screens
    kColourInputField = 21,         // input fields
    kColourPleaseWait = 22,         // Please Wait box
    kColourDialog = 23,             // dialog boxes: yes/no, option and selection boxes
    kColourDialogSelected = 24,     // dialog selected answer
    kColourDialogOption = 25,       // dialog option text
    kColourTaggedMark = 26,         // the tagged mark of the plant view page
    kColourHelpLine = 29,           // help line, notice box
    kColourMessageBox = 30,         // message box, printer error, plant field marks
    kColourPlantListHighlight = 31, // plant list highlighted row
    kColourPlantList = 32,          // plant list rows
    kColourReport = 33,             // report and status windows
    kColourListWindow = 34,         // list windows
    kColourPickList = 35,           // pick lists: month, category, book
};
// The attribute of a slot; 0 for a value outside 1 to 35.
uint8_t ColourSlot(ColourRole slot);
// The two value sets, for setting up and for tests.
uint8_t ColourValue(int slot);
uint8_t MonoValue(int slot);

// The frame character set: style 1 single, style 2 double.
enum FramePiece { TopLeft, TopRight, BottomRight, BottomLeft, Horizontal, Vertical,
                  TeeDown, TeeUp, TeeRight, TeeLeft };
uint8_t FrameChar(FramePiece piece, int style);

struct FrameSpec {
    uint8_t x1 = 1, y1 = 1, x2 = 80, y2 = 25;
    uint8_t style = 1;
    uint8_t attribute = 0;
    std::string title;  // at most 50 characters
};

struct WindowRect {
    uint8_t left = 1, top = 1, right = 80, bottom = 25;
    bool operator==(const WindowRect&) const = default;
};
extern WindowRect CurrentWindow;
extern uint8_t FillAttribute;
extern std::string HelpContext;  // at most 12 characters
// The help key of boxes that name no topic: one character 0.
inline const std::string kNoHelpTopic(1, '\0');
constexpr std::size_t kHelpContextMax = 12;

// Screen width in columns (a setting, always 80).
extern int Columns;
// Video segment chosen by InitVideo: B000h in mode 7, B800h otherwise.
extern uint16_t ScreenSegment;

void InitVideo();
void SelectWholeScreen();
void SelectWindow(int left, int top, int right, int bottom);
void GotoXY(int column, int row);  // cursor, relative to the current window
int CursorColumnInWindow();
int CursorRowInWindow();

void WriteAt(int column, int row, uint8_t attribute, const std::string& text);
void WriteAbsolute(int column, int row, uint8_t attribute, const std::string& text);
void WriteNumberAt(int column, int row, uint8_t attribute, int32_t value, int width);
void WriteNumberAbsolute(int column, int row, uint8_t attribute, int32_t value);  // width 12
// Decimal text of value, right-aligned in width (longer numbers are not cut).
std::string NumberText(int32_t value, int width);
void ClearWindow();
void ClearWorkArea();  // rows 4 to 22 with attribute 0

void DrawFrame(const FrameSpec& frame);
void PushWindow(const std::string& helpKey);
void PopWindow();
// Screens saved on the window stack (pushes that could not save are not counted).
int SavedScreenCount();
// Pushes still open, saved or not.
int OpenWindowCount();
void ResetWindowStack();
// Bytes one saved screen takes: 2000 cells, cursor, window, flags, help context.
constexpr uint32_t kScreenWindowSize = 4024;

bool EnsureMemory(uint32_t bytes);
void CursorOn();
void CursorOff();
bool CursorIsOn();

void MainFrame(int style);
void TitleBar(const std::string& productName);
void HelpLine(const std::string& text);
void SearchListMark();

// Puts the screen records (window, fill attribute, help context, cursor, colour
// table, window stack) back to their start-up state.
void ResetScreenState();
