/*
 * Draws the plant page in separate steps that share one set of screen positions: the frame with
 * its labels, the nine field values, and the two text windows. The value places in
 * kPlantFieldPlaces have to agree with the label columns and the frame lines, so moving one means
 * moving the others. Copying texts into the view buffers draws nothing; a caller does it before
 * handing those buffers to ShowPlantTexts.
 */
#include "plants/plant_page.h"

#include <string>

#include "ui/screen.h"

const FieldPlace kPlantFieldPlaces[9] = {
    {21, 4, 50}, {21, 5, 50}, {21, 6, 20}, {21, 7, 16}, {40, 7, 16},
    {58, 7, 16}, {21, 8, 16}, {40, 8, 16}, {58, 8, 16},
};

namespace {

constexpr int kReferenceColumn = 3, kWorkTaskColumn = 53, kFirstTextRow = 11, kTextRows = 12;
// From column 53, 26 characters end at column 78, inside the border at column 80.
constexpr int kWorkTaskShown = 26;

void Piece(int column, int row, FramePiece piece) {
    WriteAbsolute(column, row, ColourSlot(kSlotPage), std::string(1, static_cast<char>(FrameChar(piece, 1))));
}

}  // namespace

void DrawPlantPageFrame() {
    uint8_t a = ColourSlot(kSlotPage);
    WriteAbsolute(2, 9, a, std::string(78, static_cast<char>(FrameChar(Horizontal, 1))));
    for (int row = 4; row <= 22; ++row) {
        Piece(1, row, Vertical);
        Piece(80, row, Vertical);
    }
    for (int row = 10; row <= 22; ++row) Piece(51, row, Vertical);
    // On row 9 the tees replace the plain verticals just drawn, so this loop must follow the ones
    // above.
    for (int row : {3, 9, 23}) {
        Piece(1, row, TeeRight);
        Piece(80, row, TeeLeft);
    }
    Piece(51, 9, TeeDown);
    Piece(51, 23, TeeUp);
    // Each label is 16 characters long, filling columns 5 to 20, so the values start at column 21.
    WriteAbsolute(5, 4, a, "   Plant Name : ");
    WriteAbsolute(5, 5, a, "  Description : ");
    WriteAbsolute(5, 6, a, "         Zone : ");
    WriteAbsolute(5, 7, a, "     Category : ");
}

void CopyToViewBuffers(const PlantTexts& texts) {
    CopyTextToBuffer(texts.Reference, ReferenceViewBuffer);
    CopyTextToBuffer(texts.WorkTask, WorkTaskViewBuffer);
}

void ShowPlantFields(const PlantRecord& plant, ColourRole slot) {
    uint8_t a = ColourSlot(slot);
    // Same order as kPlantFieldPlaces: one index picks both the value and its place.
    const std::string* values[9] = {&plant.PlantName,     &plant.Description,   &plant.Zone,
                                    &plant.Categories[0], &plant.Categories[1], &plant.Categories[2],
                                    &plant.Categories[3], &plant.Categories[4], &plant.Categories[5]};
    for (int n = 0; n < 9; ++n) {
        const FieldPlace& p = kPlantFieldPlaces[n];
        WriteAbsolute(p.Column, p.Row, a, FitLine(*values[n], p.Width));
    }
}

void ShowPlantTexts(const EditorBuffer& reference, const EditorBuffer& workTask) {
    uint8_t a = ColourSlot(kSlotPageText);
    for (int line = 1; line <= kTextRows; ++line) {
        int row = kFirstTextRow + line - 1;
        WriteAbsolute(kReferenceColumn, row, a, FitLine(LineOf(reference, line), kEditorLineWidth));
        WriteAbsolute(kWorkTaskColumn, row, a, FitLine(LineOf(workTask, line), kWorkTaskShown));
    }
}
