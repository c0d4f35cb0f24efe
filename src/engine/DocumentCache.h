#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FieldSettings.h"

namespace kedai {

class JsonDocument;

// What a World's objects and creation numbers are at one moment: the slots (by their
// generations), the free slots in the order they are taken, and the next creation serial.
struct WorldMarks {
    std::vector<std::uint32_t> generations, free_slots;
    std::uint64_t serial = 0;
    bool operator==(const WorldMarks&) const = default;
};

// A hidden check of a document that passed (see SceneBuilder::check_once): the World's marks
// before it and what it left. It creates and frees objects and nothing else stays of it.
struct PassedCheck {
    WorldMarks before, after;
};

// Game and scene files parsed once for every Game that loads them (the runs of a sweep, one
// after another): a file is read and parsed on its first use, and each set of field settings
// is set over it once. A document is immutable, so the Games share it and each sees exactly
// what a fresh read would give. The files are taken to stay as they are while the cache lives.
// Documents with field settings are kept for the last kKeptSettings sets only (a sweep goes
// cell by cell), so the cache stays the size of a few copies of the game's files. Read errors
// are thrown as read_json_document throws them, and nothing of them is kept. One thread uses
// a cache.
class DocumentCache {
public:
    static constexpr std::size_t kKeptSettings = 2;

    // The file as read_json_document gives it.
    std::shared_ptr<const JsonDocument> read(const std::string& file);
    // The file as with_field_settings gives it (the plain document when there are none).
    std::shared_ptr<const JsonDocument> read(const std::string& file, const std::vector<FieldSetting>& settings);

    // Passed checks of the documents read here, by kind of check. A document that is no
    // longer kept anywhere takes its checks with it.
    const PassedCheck* passed_check(const JsonDocument& doc, int kind) const;
    void keep_passed_check(const std::shared_ptr<const JsonDocument>& doc, int kind, PassedCheck check);
    std::size_t checks_skipped() const { return checks_skipped_; }  // reuses of a kept check
    void count_skipped_check() { ++checks_skipped_; }

private:
    struct Kept {
        std::weak_ptr<const JsonDocument> doc;
        PassedCheck check;
    };
    std::map<std::pair<const JsonDocument*, int>, Kept> checks_;
    std::size_t checks_skipped_ = 0;
    struct Variant {
        std::vector<FieldSetting> settings;
        std::map<std::string, std::shared_ptr<const JsonDocument>> files;
    };
    std::map<std::string, std::shared_ptr<const JsonDocument>> plain_;
    std::vector<Variant> variants_;  // the most recently used last
};

}  // namespace kedai
