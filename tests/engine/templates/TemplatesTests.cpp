/*
 * Checks how JSON templates become node trees: field binding, nested copies, template references,
 * variants, registered value readers and error reports. CardFace and BoundPanel are the bindable
 * views, and the fixture registers both with the engine's own template service, which reads the
 * fixtures folder. Tests that need their own JSON go through WithTemplate, which writes it to a
 * temporary folder and returns a second service reading from there. ErrorOf turns a failed copy
 * into its message, so failure tests can search the text. The last test uses a default engine
 * instead of the fixture.
 */
#include "support/SteppedEngine.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace zob::engine::testing {
namespace {

// The small view nested inside BoundPanel's template and also copied through its cardTemplate
// reference. Its one binding shows whether a copy points at its own text or at another copy's.
class CardFace : public Component, public ITemplateBound {
public:
    void BindTemplate(TemplateBinder& b) override { b.Bind(value, "_value"); }
    Ref<Text> value;
};

// Covers the binder's different targets in one view: a Ref, a raw pointer, a list of Refs,
// template references and plain values. Member names on the C++ side are free; the string passed
// to the binder is what must match the JSON.
class BoundPanel : public Component, public ITemplateBound {
public:
    void BindTemplate(TemplateBinder& b) override {
        b.Bind(cancelButton, "_cancelButton");
        b.Bind(title, "_title");
        b.Bind(stars, "_stars");
        b.Bind(cardTemplate, "_cardTemplate");
        b.Bind(rowTemplate, "_rowTemplate");
        b.Value(seconds, "_seconds");
        b.Value(tint, "_tint");
        b.Value(offset, "_offset");
        // This key is left out of the fixture on purpose. Value must then leave the member alone,
        // whereas an absent Bind key such as _cancelButton is an error (see the MissingBinding
        // case).
        b.Value(missingKeepsDefault, "_notAuthored");
        boundBeforeAwake = true;
    }
    // Latches the order of events: it is true only if BindTemplate had already run and the button
    // reference was resolved when Awake was called. Checking after Instantiate returns could not
    // tell the two orders apart.
    void Awake() override { awokeBound = boundBeforeAwake && cancelButton; }

    Ref<Button> cancelButton;
    Text* title = nullptr;
    std::vector<Ref<Image>> stars;
    TemplateRef cardTemplate, rowTemplate;
    int seconds = 0;
    Color tint;
    Vec2 offset;
    // The default is deliberately not zero, so a binder that cleared unauthored values would be
    // noticed.
    float missingKeepsDefault = 0.3f;
    bool boundBeforeAwake = false, awokeBound = false;
};

class TemplatesTest : public zob::testing::SteppedEngine {
protected:
    TemplatesTest()
        : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}), templates(Templates::Of(engine)) {
        // Registration comes before any copy is made, because a component type name the service
        // does not know is a template error.
        templates.Register<CardFace>("CardFace");
        templates.Register<BoundPanel>("BoundPanel");
    }
    // Writes throwaway templates into a private folder and points a fresh service at it.
    Templates& WithTemplate(const std::string& name, const std::string& body,
                            const std::map<std::string, std::string>& others = {}) {
        // The process id keeps test processes running side by side out of each other's folders,
        // and the template name separates the calls within one test.
        dir = std::filesystem::temp_directory_path() / ("zob-templates-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir / "templates");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the service can look for the file.
        std::ofstream(dir / "templates" / (name + ".json")) << body;
        for (const auto& [other, text] : others) std::ofstream(dir / "templates" / (other + ".json")) << text;
        scratchResources = std::make_unique<Resources>(dir);
        // Replaces the service of any earlier call, so a reference returned by that call is dead
        // from here on. Finish with one service before asking for the next.
        scratch = std::make_unique<Templates>(engine, *scratchResources);
        // This is a separate service from the one the constructor set up, so the view is
        // registered with it too. A test that needs another type registers it on the returned
        // reference.
        scratch->Register<BoundPanel>("BoundPanel");
        return *scratch;
    }
    ~TemplatesTest() override {
        // The path stays empty in tests that never called WithTemplate, and then there is nothing
        // to delete.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Tries to copy the template under a new Host root and returns the error text, or an empty
    // string if the copy succeeded. Only TemplateError is caught; another exception type escapes
    // and fails the test.
    std::string ErrorOf(Templates& t, const std::string& name) {
        try {
            (void)t.Instantiate(name, Root("Host"));
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    }

    Templates& templates;
    std::filesystem::path dir;
    // Declared before scratch so that it is destroyed after it: the service was constructed with a
    // reference to these resources.
    std::unique_ptr<Resources> scratchResources;
    std::unique_ptr<Templates> scratch;
};

TEST_F(TemplatesTest, BindsAuthoredFieldsBeforeTheViewWakes) {
    Node& host = Root("Host");
    auto& panel = templates.Instantiate<BoundPanel>("BoundPanel", host);
    EXPECT_TRUE(panel.awokeBound);
    // Asserted rather than expected, since the following lines dereference the button.
    ASSERT_TRUE(panel.cancelButton);
    EXPECT_FALSE(panel.cancelButton->Interactable());
    EXPECT_EQ(panel.cancelButton->GetNode().Transform().AnchoredPosition(), Vec2(0, -100));
    ASSERT_NE(panel.title, nullptr);
    EXPECT_EQ(panel.title->GetText(), "Hi");
    EXPECT_EQ(panel.title->Alignment(), TextAnchor::MiddleCenter);
    ASSERT_EQ(panel.stars.size(), 2u);
    // Checks the index as well as the count: the list has to keep the order in which the template
    // names its nodes.
    EXPECT_EQ(panel.stars[1]->GetNode().Name(), "Star1");
    EXPECT_EQ(panel.seconds, 7);
    EXPECT_EQ(panel.tint, Color::FromRgba8(255, 0, 0, 128));
    EXPECT_EQ(panel.offset, Vec2(3, 4));
    // The template has no _notAuthored key, so the member's own initial value must survive
    // binding.
    EXPECT_FLOAT_EQ(panel.missingKeepsDefault, 0.3f);
    EXPECT_FLOAT_EQ(panel.GetNode().GetComponent<CanvasGroup>()->Alpha(), 0.9f);

    // The nested copy keeps its own view bound and takes the override.
    Node* slot = panel.GetNode().FindChild("Slot");
    ASSERT_NE(slot, nullptr);
    // The scale belongs to the slot where the card is nested, while the CardFace found on the same
    // node comes from the nested template.
    EXPECT_EQ(slot->Transform().LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
    auto* face = slot->GetComponent<CardFace>();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->value);
    EXPECT_EQ(face->value->GetText(), "A");
}

TEST_F(TemplatesTest, TemplateReferencesMakeFreshCopies) {
    Node& host = Root("Host");
    auto& panel = templates.Instantiate<BoundPanel>("BoundPanel", host);
    // The two copies share one reference and one parent, so only the copying itself can keep them
    // apart.
    Node& a = panel.cardTemplate.Instantiate(host);
    Node& b = panel.cardTemplate.Instantiate(host);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.Name(), "Card");
    // Distinct nodes are not enough. Each copy's binding must lead to the text inside that copy,
    // or changing one card would change the other.
    EXPECT_NE(a.GetComponent<CardFace>()->value.Get(), b.GetComponent<CardFace>()->value.Get());

    // A node of the template as a copy source: copied as authored (inactive here).
    Node& row = panel.rowTemplate.Instantiate(host);
    EXPECT_EQ(row.Name(), "Row");
    EXPECT_FALSE(row.ActiveSelf());
    EXPECT_EQ(row.GetComponent<Text>()->GetText(), "row");
}

// One bad template and the text its error has to contain. The name does triple duty: it is the
// template's file name, it must appear in the message, and it becomes the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct ErrorCase {
    const char* name;
    const char* body;
    // Each entry must occur somewhere in the message; their order does not matter.
    std::vector<const char*> mentions;
    const char* base = nullptr;  // written as Base.json beside it
};

// The base for the variant cases. Their change paths reach into it by name, so renaming Title or
// Body here would make those cases fail for a different reason than the one they test.
constexpr const char* kBase =
    R"({"children":[{"name":"Title","components":[{"type":"Text","text":"hi"}]},{"name":"Body"}]})";

class TemplateErrors : public TemplatesTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TemplateErrors, FailLoudlyNamingTemplateAndField) {
    const auto& c = GetParam();
    std::map<std::string, std::string> others;
    // Without a base no Base.json is written, so a case that refers to one must also pass kBase.
    if (c.base) others["Base"] = c.base;
    Templates& t = WithTemplate(c.name, c.body, others);
    const std::string error = ErrorOf(t, c.name);
    // Stops here when the copy succeeded, because searching an empty message would only add
    // misleading failures.
    ASSERT_FALSE(error.empty()) << "no error for " << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    // Nothing half-made is left in the scene.
    EXPECT_EQ(engine.GetScene().Layer(SceneLayer::Screens).Child(0).ChildCount(), 0u);
}

// SelfInclusion and OwnBase refer to themselves and are expected to end at a depth limit. The
// integer 10000000000000000000 is above the signed 64-bit maximum of about 9.2e18, and 1e300 is a
// valid double but far above the float maximum of about 3.4e38. An empty children list in a
// variant is still refused, since the key itself is not allowed there. Changes are counted from 1
// in messages. The final lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Authoring, TemplateErrors,
    ::testing::Values(
        ErrorCase{"MissingBinding", R"({"components":[{"type":"BoundPanel"}]})", {"_cancelButton", "missing binding"}},
        ErrorCase{"UnresolvedBinding",
                  R"({"components":[{"type":"BoundPanel","_cancelButton":"Nowhere"}]})",
                  {"_cancelButton", "Nowhere"}},
        ErrorCase{"WrongComponent",
                  R"({"components":[{"type":"BoundPanel","_cancelButton":"B"}],"children":[{"name":"B"}]})",
                  {"_cancelButton", "no component"}},
        ErrorCase{"UnknownType", R"({"components":[{"type":"NoSuchView"}]})", {"NoSuchView", "unknown component type"}},
        ErrorCase{"MalformedColour", R"({"components":[{"type":"Image","color":"#12"}]})", {"color"}},
        ErrorCase{"MalformedRect", R"({"rect":{"sizeDelta":[1]}})", {"sizeDelta"}},
        ErrorCase{"UnknownField", R"({"components":[{"type":"Text","fontSise":3}]})", {"fontSise", "unknown field"}},
        ErrorCase{
            "MissingSprite", R"({"components":[{"type":"Image","sprite":"nope/none"}]})", {"sprite", "nope/none"}},
        ErrorCase{
            "SpriteOutsideAssets", R"({"components":[{"type":"Image","sprite":"../../etc/passwd"}]})", {"sprite"}},
        ErrorCase{"SelfInclusion", R"({"children":[{"template":"SelfInclusion"}]})", {"too deep"}},
        ErrorCase{"NotJson", "{ nope", {"malformed"}},
        // Members of the wrong type or beyond their field's range are template errors too.
        ErrorCase{"NameNotAString", R"({"name":5})", {"'name'", "expected a string"}},
        ErrorCase{"ChildNameNotAString", R"({"children":[{"name":{"a":1}}]})", {"'name'", "expected a string"}},
        ErrorCase{"NestedNameNotAString", R"({"children":[{"template":7}]})", {"'template'"}},
        ErrorCase{"RectNotAnObject", R"({"rect":[1,2]})", {"rect"}},
        ErrorCase{"ComponentNotAnObject", R"({"components":[3]})", {"needs a \"type\""}},
        ErrorCase{"WholeNumberTooLarge",
                  R"({"components":[{"type":"Canvas","sortingOrder":10000000000000000000}]})",
                  {"sortingOrder", "whole number"}},
        ErrorCase{"NumberBeyondFloat", R"({"components":[{"type":"Text","fontSize":1e300}]})", {"fontSize"}},
        ErrorCase{"VectorBeyondFloat", R"({"rect":{"sizeDelta":[1,1e300]}})", {"sizeDelta"}},
        ErrorCase{"EnumNotAName", R"({"components":[{"type":"Text","alignment":3}]})", {"alignment", "MiddleCenter"}},
        ErrorCase{"FieldsOnAFieldlessType",
                  R"({"components":[{"type":"RectMask","soft":true}]})",
                  {"soft", "takes no authored fields"}},
        // Variants: their base, their changes and what the changes leave.
        ErrorCase{"UnknownBase", R"({"base":"NoSuchBase"})", {"NoSuchBase"}},
        ErrorCase{"OwnBase", R"({"base":"OwnBase"})", {"too deep"}},
        ErrorCase{
            "VariantWithNodesOfItsOwn", R"({"base":"Base","children":[]})", {"'children'", "unknown field"}, kBase},
        ErrorCase{
            "ChangeWithoutPath", R"({"base":"Base","changes":[{"op":"remove"}]})", {"change 1", "\"path\""}, kBase},
        ErrorCase{"ChangeToNoSuchChild",
                  R"({"base":"Base","changes":[{"op":"remove","path":"/children/Nobody"}]})",
                  {"change 1", "'Nobody'"},
                  kBase},
        ErrorCase{"UnknownChange",
                  R"({"base":"Base","changes":[{"op":"rename","path":"/children/Body"}]})",
                  {"change 1", "rename"},
                  kBase},
        ErrorCase{"ChangeLeavesABadNode",
                  R"({"base":"Base","changes":[{"op":"replace","path":"/children/Title/name","value":5}]})",
                  {"'name'", "expected a string"},
                  kBase},
        ErrorCase{
            "ChangedValueIsChecked",
            R"({"base":"Base","changes":[{"op":"add","path":"/children/Title/components/Text/fontSize","value":"big"}]})",
            {"fontSize"},
            kBase}),
    [](const auto& info) { return std::string(info.param.name); });

// A component type of our own registers with a value reader, exactly as the built-in ones do.
struct Wobble : Component {
    // All three defaults differ from the values authored in the test, so a field the reader
    // skipped would show up.
    Ease ease = Ease::Linear;
    TextAnchor anchor = TextAnchor::UpperLeft;
    float amount = 0;
};

TEST_F(TemplatesTest, ARegisteredReaderReadsItsTypeLikeTheBuiltInOnes) {
    Templates& t = WithTemplate(
        "Wobbly", R"({"components":[{"type":"Wobble","ease":"OutBack","anchor":"LowerRight","amount":2}]})");
    // Static, so the captureless lambda below can use the table. A local without static storage
    // would need a capture, and a lambda with captures cannot become a function pointer.
    static constexpr std::pair<const char*, TextAnchor> anchors[] = {{"UpperLeft", TextAnchor::UpperLeft},
                                                                     {"LowerRight", TextAnchor::LowerRight}};
    // The plus sign converts the lambda to a plain function pointer, the form in which the reader
    // is handed over.
    t.Register<Wobble>(
        "Wobble", +[](Wobble& w, TemplateBinder& in) {
            in.Value(w.ease, "ease");
            in.Value(w.anchor, "anchor", anchors);
            in.Value(w.amount, "amount");
        });
    auto& w = t.Instantiate<Wobble>("Wobbly", Root("Host"));
    EXPECT_EQ(w.ease, Ease::OutBack);
    EXPECT_EQ(w.anchor, TextAnchor::LowerRight);
    EXPECT_FLOAT_EQ(w.amount, 2);

    // What the reader does not ask for is an unknown field; a bad name lists the choices.
    Templates& bad = WithTemplate("Wobblier", R"({"components":[{"type":"Wobble","ease":"Sideways","amont":1}]})");
    // This reader asks only for amount, so the misspelt amont is left over and must be reported
    // instead of being silently dropped.
    bad.Register<Wobble>(
        "Wobble", +[](Wobble& w, TemplateBinder& in) { in.Value(w.amount, "amount"); });
    EXPECT_NE(ErrorOf(bad, "Wobblier").find("'amont': unknown field"), std::string::npos) << ErrorOf(bad, "Wobblier");
    // Registering the same name again puts this reader in place of the previous one. Now ease is
    // read, and its bad value is what the error must mention.
    bad.Register<Wobble>(
        "Wobble", +[](Wobble& w, TemplateBinder& in) { in.Value(w.ease, "ease"); });
    EXPECT_NE(ErrorOf(bad, "Wobblier").find("unknown easing \"Sideways\""), std::string::npos)
        << ErrorOf(bad, "Wobblier");
}

// Hostile documents fail as template errors: nothing overflows the stack or reads past a NUL.
TEST_F(TemplatesTest, DeepNestingNulBytesAndRepeatedKeysAreSound) {
    // A colour value made of 100000 nested arrays. The brackets balance, so the depth is what has
    // to be refused, and with an ordinary error rather than a crash.
    const std::string deep =
        R"({"components":[{"type":"Image","color":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    EXPECT_NE(ErrorOf(WithTemplate("Deep", deep), "Deep").find("too deep"), std::string::npos);
    // The NUL is added as a one-character string because a literal with the NUL inside would be
    // cut off there when converted to std::string.
    const std::string nul = "{\"name\": \"A" + std::string(1, '\0') + "B\"}";
    EXPECT_NE(ErrorOf(WithTemplate("Nul", nul), "Nul").find("malformed"), std::string::npos);
    // A repeated key: the last one counts, as everywhere else.
    Templates& t = WithTemplate("Twice", R"({"name": "First", "name": "Second"})");
    EXPECT_EQ(t.Instantiate("Twice", Root("Host")).Name(), "Second");
}

// A variant is its base with the changes made in order, children found by name and components by type;
// the base itself stays as it was.
TEST_F(TemplatesTest, AVariantIsItsBaseWithTheChangesMade) {
    // Traced through the list Title, Body, Footer: adding at Body inserts Badge in front of it,
    // removing Footer leaves Title, Badge, Body, and the path ending in a dash appends Last. The
    // two replace steps change only Title's size and text.
    Templates& t = WithTemplate("Wide", R"({"base":"Panel","changes":[
        {"op":"replace","path":"/children/Title/rect/sizeDelta","value":[600,80]},
        {"op":"add","path":"/children/Body","value":{"name":"Badge"}},
        {"op":"replace","path":"/children/Title/components/Text/text","value":"wide"},
        {"op":"remove","path":"/children/Footer"},
        {"op":"add","path":"/children/-","value":{"name":"Last"}}]})",
                                {{"Panel", R"({"name":"Panel","children":[
            {"name":"Title","rect":{"sizeDelta":[300,80]},"components":[{"type":"Text","text":"narrow"}]},
            {"name":"Body"},{"name":"Footer"}]})"}});
    // Lists the direct children's names in order, so one comparison covers additions, removals and
    // positions.
    const auto children = [](const Node& n) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < n.ChildCount(); ++i) names.push_back(n.Child(i).Name());
        return names;
    };
    for (int twice = 0; twice < 2; ++twice) {  // the second copy comes from the made document
        Node& wide = t.Instantiate("Wide", Root("Host"));
        EXPECT_EQ(wide.Name(), "Wide") << "a variant without a name is called after its template";
        EXPECT_EQ(children(wide), (std::vector<std::string>{"Title", "Badge", "Body", "Last"}));
        EXPECT_EQ(wide.Child(0).Transform().SizeDelta().x, 600);
        EXPECT_EQ(wide.Child(0).GetComponent<Text>()->GetText(), "wide");
    }
    // Copied from the same service after the variant was made twice, so changes that had leaked
    // into the base document would be visible here.
    Node& panel = t.Instantiate("Panel", Root("Host"));
    EXPECT_EQ(children(panel), (std::vector<std::string>{"Title", "Body", "Footer"}));
    EXPECT_EQ(panel.Child(0).Transform().SizeDelta().x, 300);
    EXPECT_EQ(panel.Child(0).GetComponent<Text>()->GetText(), "narrow");
}

TEST_F(TemplatesTest, MissingTemplateFileFails) {
    // Instantiate returns a reference and so has no null to give back; a missing file has to
    // surface as the exception.
    EXPECT_THROW((void)templates.Instantiate("DoesNotExist", Root("Host")), TemplateError);
}

// Every engine-level template in assets/ can be made (the game's views are checked with their own registry).
TEST(AssetTemplates, EveryDemoTemplateInstantiates) {
    Engine engine;
    Templates& templates = Templates::Of(engine);
    // Counts the copies so that the test cannot pass just because no template name starts with
    // Demo.
    int made = 0;
    for (const auto& name : templates.List()) {
        if (!name.starts_with("Demo")) continue;
        // Expected rather than asserted, so one broken template does not hide the others, and the
        // name tells which one failed.
        EXPECT_NO_THROW((void)templates.Instantiate(name, engine.GetScene().CreateRoot("Host"))) << name;
        ++made;
    }
    EXPECT_GT(made, 0);
}

}  // namespace
}  // namespace zob::engine::testing
