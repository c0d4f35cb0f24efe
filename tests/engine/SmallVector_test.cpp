#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SmallVector.h"

namespace kedai {
namespace {

// Elements stay whole across the move to the heap, an element of its own may be appended
// while it grows, and they end first to last.
TEST(SmallVector, GrowsPastItsInlineRoomKeepingItsElements) {
    std::vector<int> ended;
    struct Tracked {
        std::unique_ptr<std::string> text;
        std::vector<int>* ended;
        int id;
        Tracked(std::string t, std::vector<int>* e, int i) : text(std::make_unique<std::string>(std::move(t))), ended(e), id(i) {}
        Tracked(const Tracked& o) : text(std::make_unique<std::string>(*o.text)), ended(o.ended), id(o.id + 100) {}
        Tracked(Tracked&& o) noexcept : text(std::move(o.text)), ended(o.ended), id(o.id) { o.id = -1; }
        ~Tracked() {
            if (id >= 0) ended->push_back(id);
        }
    };
    {
        SmallVector<Tracked, 2> v;
        v.emplace_back("a", &ended, 0);
        v.emplace_back("b", &ended, 1);
        EXPECT_EQ(v.size(), 2u);
        v.push_back(v[0]);  // grows while copying an element of its own
        v.emplace_back("d", &ended, 3);
        v.emplace_back("e", &ended, 4);
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(*v[0].text, "a");
        EXPECT_EQ(*v[1].text, "b");
        EXPECT_EQ(*v[2].text, "a");
        EXPECT_EQ(v[2].id, 100);
        EXPECT_EQ(*v.back().text, "e");
        EXPECT_TRUE(ended.empty());  // moved-from ones report nothing
    }
    EXPECT_EQ(ended, (std::vector<int>{0, 1, 100, 3, 4}));
}

}  // namespace
}  // namespace kedai
