// B-tree index files: entries (key, data reference) in key order, one page per
// record of a RecordFile, served by the shared PageStack.
//
// Page on disk: ItemCount (1), LeftChild (4), then 46 items of KeyLength + 9
// bytes: DataRef (4), ChildRef (4), key (length byte, KeyLength characters).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "db/record_file.h"

namespace db {

constexpr int kMaxItems = 46;
constexpr int kMinItems = 23;
constexpr int kMaxKeyLength = 50;
// Deepest tree the search path follows. A tree of 32-bit page numbers whose
// pages hold at least 23 items is at most 9 levels deep; deeper means damage.
constexpr int kMaxTreeDepth = 16;

constexpr int PageSize(int keyLength) { return kMaxItems * keyLength + 419; }

struct PathEntry {
    int32_t page = 0;
    int32_t item = 0;
};

// Cached pages name their IndexFile by address: an open index file stays
// where it is (a global or a long-lived record) and is never copied or moved.
struct IndexFile : RecordFile {
    bool AllowDuplicates = false;
    uint8_t KeyLength = 0;
    int32_t TreeRoot = 0;
    int32_t PathDepth = 0;
    std::array<PathEntry, kMaxTreeDepth + 1> SearchPath{};  // entries 1 to PathDepth
};

// Key order: bytes as unsigned characters, a prefix before the longer key;
// equal keys by data reference when duplicates are allowed. <0, 0 or >0.
int CompareKeys(const std::string& key1, const std::string& key2, int32_t ref1, int32_t ref2, bool duplicates);

void CreateIndexFile(IndexFile& x, const std::string& name, int keyLength, bool duplicates);
void OpenIndexFile(IndexFile& x, const std::string& name, int keyLength, bool duplicates,
                   const LoggedRecords* view = nullptr);
void CloseIndexFile(IndexFile& x);
void CommitIndexFile(IndexFile& x);

void FindExactKey(IndexFile& x, int32_t& d, std::string& key);
void FindKeyAtLeast(IndexFile& x, int32_t& d, std::string& key);
void NextEntry(IndexFile& x, int32_t& d, std::string& key);
void PreviousEntry(IndexFile& x, int32_t& d, std::string& key);
void ResetPosition(IndexFile& x);
int32_t IndexFileSize(const IndexFile& x, int keyLength);

void InsertKey(IndexFile& x, int32_t& d, std::string& key);
void RemoveKey(IndexFile& x, int32_t& d, std::string& key);

}  // namespace db
