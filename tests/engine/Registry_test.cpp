/*
 * Checks that a Registry refuses a second registration under a taken name, or of a type it already
 * holds, with a std::logic_error whose text names both sides. Component types with a deliberate
 * slip in describe() cover repeated fields and operations, and a table of lambdas performs the
 * registrations.
 */
#include "EngineTestKit.h"

namespace kedai::test {
namespace {

// Registrations with one copy-paste slip each.
struct TwiceField : Component {
    float a = 0, b = 0;
    // The two calls bind different members; the repeated name alone must cause the refusal.
    static void describe(TypeBuilder<TwiceField>& t) { t.field("a", &TwiceField::a).field("a", &TwiceField::b); }
};
struct TwiceOp : Component {
    void Go() {}
    void Stop() {}
    static void describe(TypeBuilder<TwiceOp>& t) { t.op("Go", &TwiceOp::Go).op("Go", &TwiceOp::Stop); }
};
struct Plain : Component {
    float a = 0;
    static void describe(TypeBuilder<Plain>& t) { t.field("a", &Plain::a); }
};

TEST(Registry, DuplicateNamesAreRefusedWhenRegisteredNamingBoth) {
    struct Case {
        const char* what;
        std::function<void(Registry&)> add;
        // Parts that must all occur in the message; their order is not checked.
        std::vector<std::string> expect;
    };
    const std::vector<Case> cases = {
        {"one name, two types",
         [](Registry& r) {
             r.add<Recorder>("Thing");
             r.add<Plain>("Thing");
         },
         {"component type 'Thing' is registered twice", "Recorder", "Plain"}},
        {"one type, two names",
         [](Registry& r) {
             r.add<Plain>("Plain");
             r.add<Plain>("Plain2");
         },
         {"Plain is registered twice", "'Plain'", "'Plain2'"}},
        {"a field twice", [](Registry& r) { r.add<TwiceField>("TwiceField"); }, {"TwiceField: field 'a' is registered twice"}},
        {"an operation twice", [](Registry& r) { r.add<TwiceOp>("TwiceOp"); }, {"TwiceOp: operation 'Go' is registered twice"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh registry per case, so names registered by one row cannot collide with the next.
        Registry r;
        try {
            c.add(r);
            ADD_FAILURE() << "accepted";
        } catch (const std::logic_error& e) {
            for (const auto& part : c.expect) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
    // The first registration stays usable.
    Registry r;
    r.add<Recorder>("Thing");
    EXPECT_THROW(r.add<Plain>("Thing"), std::logic_error);
    ASSERT_NE(r.find("Thing"), nullptr);
    // The refused Plain must not have replaced the Recorder entry.
    EXPECT_EQ(r.find("Thing")->cpp_type(), std::type_index(typeid(Recorder)));
}

}  // namespace
}  // namespace kedai::test
