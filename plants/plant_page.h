// The plant page shared by the view page and the entry form: its frame and
// field labels, the field values at their places, and the two text windows
// with the first twelve lines of the Reference and Work Task texts.
#pragma once

#include "book/book_text.h"
#include "book/records.h"
#include "ui/screen.h"
#include "common/editor_buffer.h"

// Attribute slots of the page: frame, labels and fields; the text windows.
constexpr ColourRole kSlotPage = kColourFrame, kSlotPageText = kColourTextPane;

// The single-line page frame (row 9 rule, column 51 divider, tees on rows 3,
// 9 and 23) and the four field labels, on the whole screen.
void DrawPlantPageFrame();
// Name, description, zone and the six categories at their places, as they
// stand in the record, in the given slot.
void ShowPlantFields(const PlantRecord& plant, ColourRole slot);
// Lines 1 to 12 of the two texts: the Reference 47 wide at column 3, the Work
// Task with its first 26 characters at column 53, rows 11 to 22.
void ShowPlantTexts(const EditorBuffer& reference, const EditorBuffer& workTask);
// A plant's texts into the view buffers, which the plant screens show.
void CopyToViewBuffers(const PlantTexts& texts);

// Screen places of the fields: name, description, zone, categories 1 to 6.
struct FieldPlace {
    uint8_t Column, Row, Width;
};
extern const FieldPlace kPlantFieldPlaces[9];
