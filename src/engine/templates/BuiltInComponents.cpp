/*
 * Turns authored JSON fields into setter calls on the engine's UI components. Each reader asks a
 * TemplateBinder for its fields one by one and calls the matching setter when the field was
 * authored, so an omitted field leaves the component's own default alone.
 * RegisterBuiltInComponents, which the Templates constructor calls, ties a type name to each
 * reader; AddComponent in Templates.cpp then runs the reader straight after making the component.
 * A field that no reader asks for is reported there as unknown, so supporting a new one means
 * adding a Value call here.
 */
#include "engine/templates/BuiltInComponents.h"

#include <vector>

#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenClip.h"

namespace zob::engine {

namespace {

// These tables feed the enum form of TemplateBinder::Value. Names must match exactly, case
// included, and a wrong name fails with the table's names listed in the order written here.
constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
constexpr std::pair<const char*, HorizontalWrapMode> kHorizontal[] = {{"Wrap", HorizontalWrapMode::Wrap},
                                                                      {"Overflow", HorizontalWrapMode::Overflow}};
constexpr std::pair<const char*, VerticalWrapMode> kVertical[] = {{"Truncate", VerticalWrapMode::Truncate},
                                                                  {"Overflow", VerticalWrapMode::Overflow}};
constexpr std::pair<const char*, ImageType> kImageTypes[] = {
    {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
constexpr std::pair<const char*, FillMethod> kFillMethods[] = {
    {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
// Origins for the two straight fill methods, in one table: Left and Bottom both give 0, Right and
// Top both give 1. Either pair is accepted whichever of the two methods is set.
constexpr std::pair<const char*, int> kFillOrigins[] = {{"Left", 0}, {"Right", 1}, {"Bottom", 0}, {"Top", 1}};
// The radial numbering differs from the one above: "Top" is 2 here but 1 there, and "Left" is 3
// here but 0 there.
constexpr std::pair<const char*, int> kRadialOrigins[] = {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}};

void ReadImage(Image& image, TemplateBinder& in) {
    std::shared_ptr<Sprite> sprite;
    // The sprite goes first because spriteBorder and nativeSize below both need one on the image.
    if (in.Value(sprite, "sprite")) image.SetSprite(std::move(sprite));
    std::vector<float> border;
    if (in.Value(border, "spriteBorder")) {
        // The size test comes first so that the indexing after it stays inside the list. Fail
        // throws, so a bad list does not reach SetBorder.
        const bool ok = border.size() == 4 && border[0] >= 0 && border[1] >= 0 && border[2] >= 0 && border[3] >= 0;
        if (!ok) in.Fail("spriteBorder", "expected [left, bottom, right, top] in pixels");
        if (!image.GetSprite()) in.Fail("spriteBorder", "needs a sprite");
        // The border is stored on the sprite object, not on the image.
        image.GetSprite()->SetBorder({border[0], border[1], border[2], border[3]});
    }
    Color color;
    if (in.Value(color, "color")) image.SetColor(color);
    bool b = false;
    if (in.Value(b, "raycastTarget")) image.SetRaycastTarget(b);
    if (in.Value(b, "preserveAspect")) image.SetPreserveAspect(b);
    // Left unset on purpose: Value fills it whenever it returns true, and it is not read
    // otherwise.
    ImageType type;
    if (in.Value(type, "imageType", kImageTypes)) image.SetType(type);
    FillMethod method;
    if (in.Value(method, "fillMethod", kFillMethods)) image.SetFillMethod(method);
    int origin = 0;
    // The name table depends on the fill method the image has by now, so fillMethod must be read
    // before this. "Top" gives 2 for Radial360 and 1 for the other methods.
    if (image.GetFillMethod() == FillMethod::Radial360 ? in.Value(origin, "fillOrigin", kRadialOrigins)
                                                       : in.Value(origin, "fillOrigin", kFillOrigins))
        image.SetFillOrigin(origin);
    if (in.Value(b, "fillClockwise")) image.SetFillClockwise(b);
    float amount = 1;
    if (in.Value(amount, "fillAmount")) image.SetFillAmount(amount);
    // An authored false counts as read and does nothing. Build applies the node's rect before its
    // components, so this call comes after any authored sizeDelta.
    if (in.Value(b, "nativeSize") && b) {
        if (!image.GetSprite()) in.Fail("nativeSize", "needs a sprite");
        image.SetNativeSize();
    }
}

void ReadText(Text& text, TemplateBinder& in) {
    std::string s;
    if (in.Value(s, "text")) text.SetText(s);
    if (in.Value(s, "font")) text.SetFontName(s);
    float f = 0;
    if (in.Value(f, "fontSize")) {
        // Written as a negation so that NaN would be refused along with 0 and negative sizes.
        if (!(f > 0)) in.Fail("fontSize", "must be above 0");
        text.SetFontSize(f);
    }
    if (in.Value(f, "lineSpacing")) text.SetLineSpacing(f);
    Color color;
    if (in.Value(color, "color")) text.SetColor(color);
    TextAnchor anchor;
    if (in.Value(anchor, "alignment", kAnchors)) text.SetAlignment(anchor);
    HorizontalWrapMode h;
    if (in.Value(h, "horizontalOverflow", kHorizontal)) text.SetHorizontalOverflow(h);
    VerticalWrapMode v;
    if (in.Value(v, "verticalOverflow", kVertical)) text.SetVerticalOverflow(v);
    bool b = false;
    if (in.Value(b, "bold")) text.SetBold(b);
    if (in.Value(b, "richText")) text.SetRichText(b);
    if (in.Value(b, "bestFit")) text.SetBestFit(b);
    // The variable f is shared by several fields; that works because each use is guarded by its
    // own Value call, which overwrites f before returning true.
    if (in.Value(f, "minFontSize")) {
        if (!(f > 0)) in.Fail("minFontSize", "must be above 0");
        text.SetMinFontSize(f);
    }
    if (in.Value(b, "raycastTarget")) text.SetRaycastTarget(b);
}

void ReadButton(Button& button, TemplateBinder& in) {
    bool b = true;
    if (in.Value(b, "interactable")) button.SetInteractable(b);
    float scale = 1;
    if (in.Value(scale, "pressedScale")) button.SetPressedScale(scale);
    Color c;
    if (in.Value(c, "pressedTint")) button.SetPressedTint(c);
    if (in.Value(c, "disabledTint")) button.SetDisabledTint(c);
}

void ReadCanvasGroup(CanvasGroup& group, TemplateBinder& in) {
    float alpha = 1;
    if (in.Value(alpha, "alpha")) group.SetAlpha(alpha);
    bool b = true;
    if (in.Value(b, "interactable")) group.SetInteractable(b);
    if (in.Value(b, "blocksRaycasts")) group.SetBlocksRaycasts(b);
}

void ReadCanvas(Canvas& canvas, TemplateBinder& in) {
    int order = 0;
    if (in.Value(order, "sortingOrder")) canvas.SetSortingOrder(order);
    bool b = false;
    if (in.Value(b, "overrideSorting")) canvas.SetOverrideSorting(b);
}

}  // namespace

void RegisterBuiltInComponents(Templates& templates) {
    templates.Register<Image>("Image", &ReadImage);
    templates.Register<Text>("Text", &ReadText);
    templates.Register<Button>("Button", &ReadButton);
    templates.Register<CanvasGroup>("CanvasGroup", &ReadCanvasGroup);
    templates.Register<Canvas>("Canvas", &ReadCanvas);
    // With no reader, a component that is not an ITemplateBound is refused any authored field
    // except type and enabled.
    templates.Register<Raycaster>("Raycaster");
    templates.Register<RectMask>("RectMask");
    // Its tracks name nodes below it, so it reads its fields once the whole copy exists.
    templates.Register<TweenClip>("TweenClip");
}

}  // namespace zob::engine
