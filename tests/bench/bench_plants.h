// The made-up plants of the benchmarks: names drawn from a few genera and
// words, numbered descriptions, random zones and two of eight categories, and
// the same plants as the text of a tagged file. Each draw takes its numbers
// from the caller's generator in a fixed order, so a seed gives the same book.
#pragma once

#include <random>
#include <string>

#include "book/records.h"
#include "common/months.h"

namespace bench {

inline const char* const kGenera[] = {"Rosa", "Acer", "Salvia", "Thymus", "Iris", "Malus", "Prunus", "Allium",
                                      "Lavandula", "Hosta", "Clematis", "Tulipa", "Quercus", "Ilex", "Phlox"};
inline const char* const kWords[] = {"Alba", "Rubra", "Nana", "Gold", "Giant", "Dwarf", "Early", "Late",
                                     "Blue", "Scarlet", "Winter", "Summer", "Spring", "Mountain", "Creeping"};
inline const char* const kCategories[] = {"roses", "tree", "herbs", "perennial", "bulbs", "shrub", "fruit", "vines"};

// "Genus Word i".
inline std::string PlantNameOf(std::mt19937& rng, int i) {
    return std::string(kGenera[rng() % 15]) + " " + kWords[rng() % 15] + " " + std::to_string(i);
}

inline std::string DescriptionOf(int i) { return "A garden plant for the benchmark, number " + std::to_string(i); }

// A zone from "3-7" to "8-10".
inline std::string ZoneOf(std::mt19937& rng) {
    return std::to_string(3 + rng() % 6) + "-" + std::to_string(7 + rng() % 4);
}

inline std::string CategoryOf(std::mt19937& rng) { return kCategories[rng() % 8]; }

// The fields of the i-th plant: its name, description, zone and two categories.
inline PlantRecord PlantFieldsOf(std::mt19937& rng, int i) {
    PlantRecord p;
    p.PlantName = PlantNameOf(rng, i);
    p.Description = DescriptionOf(i);
    p.Zone = ZoneOf(rng);
    p.Categories[0] = CategoryOf(rng);
    p.Categories[1] = CategoryOf(rng);
    return p;
}

// The i-th plant as a tagged file holds it (about 600 bytes): the fields,
// twelve months of work tasks, a third of them with a task, and up to 19
// reference lines.
inline std::string TaggedPlantText(std::mt19937& rng, int i) {
    std::string p = "<1>\r\n";
    p += PlantNameOf(rng, i) + "\r\n";
    p += DescriptionOf(i) + "\r\n";
    p += ZoneOf(rng) + "\r\n";
    p += std::string(kCategories[rng() % 8]) + ":" + kCategories[rng() % 8] + ":\r\n";
    p += "<2>\r\n";
    for (const std::string& m : MonthLabels) p += m + (rng() % 3 == 0 ? " prune and feed" : "") + "\r\n";
    p += "<3>\r\n";
    int lines = static_cast<int>(rng() % 20);
    for (int k = 0; k < lines; ++k) p += "Reference line " + std::to_string(k) + " on growing it well.\r\n";
    p += "\r\n";
    return p;
}

}  // namespace bench
