/*
 * Turns tagged text into plants and plants back into tagged lines. A streaming reader pulls bytes
 * in blocks, cuts them into lines and gathers the lines from one "<1>" to the next into a
 * TaggedPlant, which it either hands out or refuses with a reason in the problem list. One line of
 * look-ahead lets it notice a plant's end without consuming the next plant's opening line.
 * ParseTaggedPlants runs the same reader over a string in memory, so both ways in apply the same
 * rules. UTF-8 input becomes code page 437 line by line, before a line is compared with a marker.
 */
#include "book/tagged_layout.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "book/book.h"
#include "book/csv_layout.h"
#include "book/import.h"
#include "book/text_chain.h"
#include "platform/cp437.h"

namespace {

constexpr size_t kTextLineLimit = 255;

// The pieces of text between separators; a separator at the very end starts
// no further piece.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    // Empty pieces in the middle are kept: "a::b:" gives "a", "" and "b". An empty text gives no
    // pieces at all.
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

// Blank pieces are dropped, so later categories move up: "Tree: :Herb:" gives two categories, not
// three. Leading blanks of a piece stay.
std::vector<std::string> SplitCategories(const std::string& line) {
    std::vector<std::string> cats;
    for (const std::string& piece : SplitAt(line, ':')) {
        std::string c = TrimTrailingBlanks(piece);
        if (!c.empty()) cats.push_back(c);
    }
    return cats;
}

// Blank lines inside a text stay. On reading, this also removes the empty line that
// TaggedPlantLines writes after each plant, which would otherwise count as Reference text.
void DropTrailingBlankLines(std::vector<std::string>& lines) {
    while (!lines.empty() && TrimTrailingBlanks(lines.back()).empty()) lines.pop_back();
}

std::string Quoted(const std::string& s) { return "\"" + ShownText(TrimTrailingBlanks(s), true) + "\""; }

// Why a plant cannot be stored, or empty when it can.
std::string ProblemOf(const TaggedPlant& p, size_t categoryCount) {
    // The first failing check decides the reason. The blank check must come first: it guarantees
    // that the name has a character for the next message to index.
    const PlantRecord& r = p.Plant;
    if (TrimTrailingBlanks(r.PlantName).empty()) return "the name is blank";
    if (!KeyStartSortable(r.PlantName))
        return "the name begins with character " + std::to_string(static_cast<uint8_t>(r.PlantName[0])) +
               ", which no name may begin with";
    for (const std::string& c : r.Categories)
        if (!c.empty() && !KeyStartSortable(c))
            return "the category " + Quoted(c) + " begins with a character no category may begin with";
    // The count comes from the category line itself, because the record has no room for surplus
    // categories and cannot show that there were more.
    if (categoryCount > kCategoryCount) return "it has more than 6 categories";
    if (p.WorkTask.size() > kTextLineLimit) return "its Work Task text has more than 255 lines";
    if (p.Reference.size() > kTextLineLimit) return "its Reference text has more than 255 lines";
    return "";
}

}  // namespace

std::string ShownText(const std::string& text, bool cp437) {
    std::string out;
    auto escaped = [&out](unsigned char c) {
        static const char kHex[] = "0123456789ABCDEF";
        // Character 27 gives "\x1B": its high four bits are 1 and its low four are 11, the digit
        // B.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            escaped(c);
        } else if (c < 128) {
            out += static_cast<char>(c);
        } else if (cp437) {
            plat::AppendUtf8(out, plat::Cp437ToUnicode(c));
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // UTF-8 writes the controls U+0080 to U+009F as C2 followed by the code itself. The
            // pair is one character, so both bytes are consumed and only the second is shown: C2
            // 9B becomes "\x9B".
            escaped(static_cast<unsigned char>(text[++i]));
        } else {
            // Other UTF-8 bytes pass through one by one, which keeps longer sequences intact.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Each field ends at exactly its width, whether it came in longer or shorter, so an empty category
// becomes all blanks. TaggedSource only cuts fields and does not pad them.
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

namespace {

// Lines longer than this are cut: no field or text line uses more than its
// first characters, and a file without line ends must not fill the memory.
constexpr size_t kLongestLine = 64 * 1024;
// Text lines kept per text: one more than a text holds, so that a longer
// text is still recognised and refused.
constexpr size_t kKeptTextLines = kTextLineLimit + 1;

// A single forward pass: Fill moves bytes from the stream to buffer_, ReadLine joins them into a
// line, and Peek and Take pass lines to ReadPlant through the one-line look-ahead. The stream is
// held by reference and must outlive this object.
class TaggedSource final : public PlantSource {
public:
    // A buffer of size 0 is raised to 1, since a read of no bytes would look like the end of the
    // input to Fill.
    TaggedSource(std::istream& in, size_t bufferSize, bool utf8)
        : in_(in), buffer_(bufferSize > 0 ? bufferSize : 1), utf8_(utf8) {}

    // Lines outside a plant are skipped, and a refused plant only adds its problem line before the
    // search goes on. False therefore means the end of the input, and p may then still hold parts
    // of a refused plant.
    bool Next(TaggedPlant& p, std::vector<std::string>& problems) override {
        std::string line;
        while (ReadLine(line)) {
            if (line != "<1>") continue;
            if (ReadPlant(p, problems)) return true;
        }
        return false;
    }
    uint64_t BytesRead() const override { return bytesRead_; }
    bool SawText() const override { return sawText_; }

private:
    // Reads the plant whose "<1>" line was just read; false (with a line in
    // problems) when it cannot be stored. Stops before the next "<1>".
    bool ReadPlant(TaggedPlant& p, std::vector<std::string>& problems) {
        // The caller may pass the same object again, even one it has moved from, so everything is
        // reset. Nothing beyond the "<1>" line has been peeked yet, so lineNumber_ still stands at
        // that line.
        p = TaggedPlant{};
        p.FirstLine = lineNumber_;
        // A character noted in skipped lines before this plant must not refuse it. The marker line
        // is plain ASCII, so nothing belonging to this plant is lost here.
        unplaced_.clear();
        std::vector<std::string> head;
        const std::string* next = nullptr;
        // Stopping at a marker keeps a plant with too few lines from swallowing the start of the
        // next one. The size test comes first, so no line is peeked once four are held.
        while (head.size() < 4 && (next = Peek()) && *next != "<2>" && *next != "<1>") {
            // The line is copied before Take, which moves it out from under next.
            head.push_back(*next);
            Take();
        }
        next = Peek();
        if (head.size() < 4 || !next || *next != "<2>") {
            std::string name = head.empty() ? std::string("(no name)") : Quoted(head[0]);
            problems.push_back("Line " + std::to_string(p.FirstLine) + ": plant " + name +
                               " refused: its name, description, zone and category lines or its <2> line are missing");
            // The line peeked last is left in place: if it is a "<1>", ReadLine delivers it to
            // Next and the following plant is still read.
            return false;
        }
        Take();
        p.Plant.PlantName = head[0].substr(0, kNameWidth);
        p.Plant.Description = head[1].substr(0, kDescriptionWidth);
        p.Plant.Zone = head[2].substr(0, kZoneWidth);
        std::vector<std::string> cats = SplitCategories(head[3]);
        for (size_t c = 0; c < cats.size() && c < kCategoryCount; ++c)
            p.Plant.Categories[c] = cats[c].substr(0, kCategoryWidth);
        bool inReference = false;
        bool overflow[2] = {false, false};  // a non-blank line past the kept ones
        while ((next = Peek()) && *next != "<1>") {
            std::string text = Take();
            // Only the first "<3>" switches texts. A later one, or a further "<2>", is kept as
            // ordinary text.
            if (!inReference && text == "<3>") {
                inReference = true;
                continue;
            }
            std::vector<std::string>& lines = inReference ? p.Reference : p.WorkTask;
            if (lines.size() < kKeptTextLines) {
                if (text.size() > kEditorLineWidth) text.resize(kEditorLineWidth);
                lines.push_back(std::move(text));
            } else if (text.find_first_not_of(' ') != std::string::npos) {
                overflow[inReference] = true;
            }
        }
        DropTrailingBlankLines(p.WorkTask);
        DropTrailingBlankLines(p.Reference);
        // One reason per plant. The overflow flags must be tested apart from ProblemOf, which sees
        // only the kept lines.
        std::string problem = !unplaced_.empty() ? unplaced_
                              : !inReference  ? "its <3> line is missing"
                              : overflow[0] ? "its Work Task text has more than 255 lines"
                              : overflow[1] ? "its Reference text has more than 255 lines"
                                            : ProblemOf(p, cats.size());
        if (problem.empty()) return true;
        problems.push_back("Line " + std::to_string(p.FirstLine) + ": plant " + Quoted(head[0]) + " refused: " +
                           problem);
        return false;
    }

    // The next line without taking it; null at the end of the input.
    const std::string* Peek() {
        // The pointer holds until the next Take or ReadLine. At the end of the input havePeek_
        // stays false and further calls give null again, because ended_ stays set.
        if (!havePeek_) havePeek_ = ReadLine(peek_);
        return havePeek_ ? &peek_ : nullptr;
    }
    std::string Take() {
        havePeek_ = false;
        return std::move(peek_);
    }

    // One line of the input (a peeked one first), its CR LF or LF removed.
    bool ReadLine(std::string& line) {
        // A peeked line was counted and converted when it was first read, so it must not go
        // through those steps again.
        if (havePeek_) {
            line = Take();
            return true;
        }
        line.clear();
        // Tells an empty line from the end of the input, and lets a last line without a line feed
        // still count.
        bool any = false;
        while (true) {
            if (at_ == filled_ && !Fill()) break;
            any = true;
            const char* from = buffer_.data() + at_;
            const char* end = buffer_.data() + filled_;
            const char* eol = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
            const char* stop = eol ? eol : end;
            // Once a line holds 65536 characters, room is 0: the rest is read past up to the line
            // feed but not stored.
            size_t room = kLongestLine > line.size() ? kLongestLine - line.size() : 0;
            line.append(from, std::min(static_cast<size_t>(stop - from), room));
            at_ = static_cast<size_t>(stop - buffer_.data());
            if (eol) {
                ++at_;
                break;
            }
        }
        if (!any) return false;
        // Tested on the joined line, so a CR LF pair split between two buffers is still
        // recognised.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNumber_;
        if (utf8_) TakeFromUtf8(line);
        return true;
    }

    // A UTF-8 line in code page 437. A character without a place there is
    // named, and the plant holding it refused.
    void TakeFromUtf8(std::string& line) {
        std::string cp437, unplaced;
        if (Utf8ToCp437(line, cp437, &unplaced)) {
            line = std::move(cp437);
            return;
        }
        if (unplaced_.empty()) unplaced_ = "line " + std::to_string(lineNumber_) + " holds " + unplaced;
        for (char& c : line)
            if (static_cast<unsigned char>(c) >= 128) c = '?';
    }

    bool Fill() {
        if (ended_) return false;
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // The byte count decides, not the stream state: the last, partly filled read sets the fail
        // bit but still brings data.
        filled_ = static_cast<size_t>(in_.gcount());
        at_ = 0;
        if (filled_ == 0) {
            ended_ = true;
            return false;
        }
        bytesRead_ += filled_;
        // strchr also finds the closing zero of its string, so a zero byte needs the second test
        // to count as text. Blanks, tabs, line ends and character 26 do not count.
        if (!sawText_)
            for (size_t i = 0; i < filled_ && !sawText_; ++i)
                sawText_ = std::strchr(" \t\r\n\x1a", buffer_[i]) == nullptr || buffer_[i] == 0;
        return true;
    }

    std::istream& in_;
    std::vector<char> buffer_;
    // The unread bytes are those from at_ up to filled_; when the two are equal, the buffer is
    // used up.
    size_t at_ = 0, filled_ = 0;
    bool ended_ = false;
    uint64_t bytesRead_ = 0;
    bool sawText_ = false;
    // Includes a line that is peeked but not yet taken.
    int lineNumber_ = 0;
    bool havePeek_ = false;
    std::string peek_;
    bool utf8_;
    std::string unplaced_;  // the first character of the plant without a PC character
};

}  // namespace

std::unique_ptr<PlantSource> TaggedPlantSource(std::istream& in, size_t bufferSize, bool utf8) {
    return std::make_unique<TaggedSource>(in, bufferSize, utf8);
}

TaggedParseResult ParseTaggedPlants(const std::string& text, bool utf8) {
    TaggedParseResult result;
    std::istringstream in(text);
    TaggedSource source(in, kDefaultReadBuffer, utf8);
    TaggedPlant p;
    while (source.Next(p, result.Problems)) result.Plants.push_back(std::move(p));
    return result;
}

std::vector<std::string> TaggedPlantLines(const PlantRecord& plant, const std::vector<std::string>& workTask,
                                          const std::vector<std::string>& reference) {
    std::vector<std::string> out = {"<1>", plant.PlantName, plant.Description, plant.Zone};
    std::string cats;
    // Skipped slots leave no trace in the line: a plant with slots 1 and 3 filled reads back with
    // slots 1 and 2 filled.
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

std::string TaggedLayoutLoss(const PlantRecord& plant, const std::vector<std::string>& workTask,
                             const std::vector<std::string>& reference) {
    // Uses the same test as TaggedPlantLines, so a category that would not be written cannot cause
    // a loss.
    for (const std::string& c : plant.Categories)
        if (c > BlankCategory && c.find(':') != std::string::npos)
            return "a category holds a \":\", which the category line cannot tell from the separator";
    auto breaks = [](const std::string& line) {
        return line.find('\n') != std::string::npos;
    };
    bool broken = breaks(plant.PlantName) || breaks(plant.Description) || breaks(plant.Zone);
    for (const auto* lines : {&workTask, &reference})
        for (const std::string& l : *lines) broken = broken || breaks(l);
    if (broken) return "a field or text line holds a line feed, which the layout takes for a line end";
    return "";
}
