#pragma once

#include <memory>

#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"

namespace zob::engine {

// Sliced keeps the sprite's border unstretched (rounded corners at any size).
enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right; Vertical: Bottom/Top; Radial360: Bottom, Right, Top, Left (as 0..3).
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A picture stretched over the node's rectangle, tinted by its colour. Without a sprite it draws a
// plain rectangle in its colour. A Filled image shows only the part given by its fill amount.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> sprite) : _sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // 0 or 1 for the linear methods (Left/Right, Bottom/Top); 0..3 for radial (Bottom, Right, Top, Left).
    int FillOriginIndex() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    // Kept within 0..1.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }
    // Sizes the rectangle to the picture's pixels.
    void SetNativeSize();

    void Draw(DrawContext& context) override;

    // The drawn area in local space: the rectangle, narrowed when the aspect is preserved.
    Rect DrawRect() const;

private:
    void DrawSliced(DrawContext& ctx, const Rect& r, Color color);

    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    bool _preserveAspect = false;
};

}  // namespace zob::engine
