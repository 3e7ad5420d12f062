// The text screen: colour table, direct writing, frames, the window stack of
// saved screens, the cursor, and the fixed parts of the main screen.
#pragma once

#include <cstdint>
#include <string>

// Attribute slots 1 to 35 (index 0 unused). InitVideo fills it with the colour
// or the monochrome values.
extern uint8_t ColourTable[36];
uint8_t ColourSlot(int slot);

// The frame character set: style 1 single, style 2 double.
enum FramePiece { TopLeft, TopRight, BottomRight, BottomLeft, Horizontal, Vertical,
                  TeeDown, TeeUp, TeeRight, TeeLeft };
uint8_t FrameChar(FramePiece piece, int style);

struct FrameSpec {
    uint8_t x1 = 1, y1 = 1, x2 = 80, y2 = 25;
    uint8_t style = 1;
    uint8_t attribute = 0;
    std::string title;
};

struct WindowRect {
    uint8_t left = 1, top = 1, right = 80, bottom = 25;
};
extern WindowRect CurrentWindow;
extern uint8_t FillAttribute;
extern std::string HelpContext;  // at most 12 characters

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
void ClearWindow();
void ClearWorkArea();  // rows 4 to 22 with attribute 0

void DrawFrame(const FrameSpec& frame);
void PushWindow(const std::string& helpKey);
void PopWindow();
int SavedScreenCount();
void ResetWindowStack();

bool EnsureMemory(uint32_t bytes);
void CursorOn();
void CursorOff();
bool CursorIsOn();

void MainFrame(int style);
void TitleBar(const std::string& productName);
void HelpLine(const std::string& text);
void SearchListMark();
