/*
 * Serves JSON documents from memory and remembers which checks they passed. A plain read fills
 * plain_ on first use; a read with settings finds or adds the variant for that set and derives its
 * document from the plain one, so a new set needs no second parse. Checks are keyed by document
 * address and kind, with a weak_ptr to tell whether the address still means the same document.
 */
#include "engine/DocumentCache.h"

#include <algorithm>

#include "engine/JsonReader.h"

namespace kedai {

namespace {
// Order counts: the same settings listed in another order make a different set.
bool same(const std::vector<FieldSetting>& a, const std::vector<FieldSetting>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FieldSetting& x, const FieldSetting& y) {
        return x.object == y.object && x.component == y.component && x.field == y.field && x.value_json == y.value_json;
    });
}
}  // namespace

std::shared_ptr<const JsonDocument> DocumentCache::read(const std::string& file) {
    auto it = plain_.find(file);
    if (it == plain_.end()) it = plain_.emplace(file, read_json_document(file)).first;
    return it->second;
}

std::shared_ptr<const JsonDocument> DocumentCache::read(const std::string& file, const std::vector<FieldSetting>& settings) {
    if (settings.empty()) return read(file);
    auto v = std::find_if(variants_.begin(), variants_.end(), [&](const Variant& x) { return same(x.settings, settings); });
    if (v == variants_.end()) {
        // Either branch leaves the wanted set at the back, so the front is the least recently
        // used. With A, B kept, reading A gives B, A, and a new C then drops B.
        if (variants_.size() >= kKeptSettings) variants_.erase(variants_.begin());
        variants_.push_back(Variant{settings, {}});
    } else {
        std::rotate(v, v + 1, variants_.end());
    }
    Variant& current = variants_.back();
    auto it = current.files.find(file);
    if (it == current.files.end()) it = current.files.emplace(file, with_field_settings(read(file), settings, file)).first;
    return it->second;
}

const PassedCheck* DocumentCache::passed_check(const JsonDocument& doc, int kind) const {
    auto it = checks_.find({&doc, kind});
    if (it == checks_.end() || it->second.doc.lock().get() != &doc) return nullptr;  // gone, its address taken again
    return &it->second.check;
}

void DocumentCache::keep_passed_check(const std::shared_ptr<const JsonDocument>& doc, int kind, PassedCheck check) {
    // Entries of documents that are gone are cleared here, on each insertion, so they do not pile
    // up.
    std::erase_if(checks_, [](const auto& kept) { return kept.second.doc.expired(); });
    checks_[{doc.get(), kind}] = Kept{doc, std::move(check)};
}

}  // namespace kedai
