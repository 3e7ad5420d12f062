#include "book/tagged_layout.h"

#include "book/book.h"
#include "book/text_chain.h"

namespace {

constexpr size_t kTextLineLimit = 255;

// The pieces of text between separators; a separator at the very end starts
// no further piece.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines = SplitAt(text, '\n');
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

std::vector<std::string> SplitCategories(const std::string& line) {
    std::vector<std::string> cats;
    for (const std::string& piece : SplitAt(line, ':')) {
        std::string c = TrimTrailingBlanks(piece);
        if (!c.empty()) cats.push_back(c);
    }
    return cats;
}

void DropTrailingBlankLines(std::vector<std::string>& lines) {
    while (!lines.empty() && TrimTrailingBlanks(lines.back()).empty()) lines.pop_back();
}

std::string Quoted(const std::string& s) { return "\"" + TrimTrailingBlanks(s) + "\""; }

// Why a plant cannot be stored, or empty when it can.
std::string ProblemOf(const TaggedPlant& p, size_t categoryCount) {
    const PlantRecord& r = p.Plant;
    if (TrimTrailingBlanks(r.PlantName).empty()) return "the name is blank";
    if (!KeyStartSortable(r.PlantName))
        return "the name begins with character " + std::to_string(static_cast<uint8_t>(r.PlantName[0])) +
               ", which no name may begin with";
    for (const std::string& c : r.Categories)
        if (!c.empty() && !KeyStartSortable(c))
            return "the category " + Quoted(c) + " begins with a character no category may begin with";
    if (categoryCount > kCategoryCount) return "it has more than 6 categories";
    if (p.WorkTask.size() > kTextLineLimit) return "its Work Task text has more than 255 lines";
    if (p.Reference.size() > kTextLineLimit) return "its Reference text has more than 255 lines";
    return "";
}

}  // namespace

void PadPlantFields(PlantRecord& plant) {
    auto pad = [](std::string& s, size_t w) {
        s = s.substr(0, w);
        s.resize(w, ' ');
    };
    pad(plant.PlantName, kNameWidth);
    pad(plant.Description, kDescriptionWidth);
    pad(plant.Zone, kZoneWidth);
    for (std::string& c : plant.Categories) pad(c, kCategoryWidth);
}

TaggedParseResult ParseTaggedPlants(const std::string& text) {
    TaggedParseResult result;
    std::vector<std::string> lines = SplitLines(text);
    size_t i = 0;
    while (i < lines.size()) {
        if (lines[i] != "<1>") {
            ++i;
            continue;
        }
        TaggedPlant p;
        p.FirstLine = static_cast<int>(i + 1);
        std::vector<std::string> head;
        size_t j = i + 1;
        while (j < lines.size() && head.size() < 4 && lines[j] != "<2>" && lines[j] != "<1>") head.push_back(lines[j++]);
        if (head.size() < 4 || j >= lines.size() || lines[j] != "<2>") {
            std::string name = head.empty() ? std::string("(no name)") : Quoted(head[0]);
            result.Problems.push_back("Line " + std::to_string(p.FirstLine) + ": plant " + name +
                                      " refused: its name, description, zone and category lines or its <2> line are missing");
            i = j;
            continue;
        }
        p.Plant.PlantName = head[0].substr(0, kNameWidth);
        p.Plant.Description = head[1].substr(0, kDescriptionWidth);
        p.Plant.Zone = head[2].substr(0, kZoneWidth);
        std::vector<std::string> cats = SplitCategories(head[3]);
        for (size_t c = 0; c < cats.size() && c < kCategoryCount; ++c) p.Plant.Categories[c] = cats[c].substr(0, kCategoryWidth);
        ++j;
        bool inReference = false;
        for (; j < lines.size() && lines[j] != "<1>"; ++j) {
            if (!inReference && lines[j] == "<3>") {
                inReference = true;
                continue;
            }
            (inReference ? p.Reference : p.WorkTask).push_back(lines[j].substr(0, kEditorLineWidth));
        }
        DropTrailingBlankLines(p.WorkTask);
        DropTrailingBlankLines(p.Reference);
        std::string problem = inReference ? ProblemOf(p, cats.size()) : "its <3> line is missing";
        if (problem.empty())
            result.Plants.push_back(std::move(p));
        else
            result.Problems.push_back("Line " + std::to_string(p.FirstLine) + ": plant " + Quoted(head[0]) +
                                      " refused: " + problem);
        i = j;
    }
    return result;
}

std::vector<std::string> TaggedPlantLines(const PlantRecord& plant, const std::vector<std::string>& workTask,
                                          const std::vector<std::string>& reference) {
    std::vector<std::string> out = {"<1>", plant.PlantName, plant.Description, plant.Zone};
    std::string cats;
    for (const std::string& c : plant.Categories)
        if (c > BlankCategory) cats += TrimTrailingBlanks(c) + ":";
    out.push_back(cats);
    out.push_back("<2>");
    for (const std::string& l : workTask) out.push_back(l);
    out.push_back("<3>");
    for (const std::string& l : reference) out.push_back(l);
    out.push_back("");
    return out;
}
