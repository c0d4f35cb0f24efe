#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FieldSettings.h"

namespace kedai {

class JsonDocument;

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

private:
    struct Variant {
        std::vector<FieldSetting> settings;
        std::map<std::string, std::shared_ptr<const JsonDocument>> files;
    };
    std::map<std::string, std::shared_ptr<const JsonDocument>> plain_;
    std::vector<Variant> variants_;  // the most recently used last
};

}  // namespace kedai
