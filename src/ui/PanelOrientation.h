/*
 * Gives four sides fixed values, from Left 0 to Bottom 3.
 */
#pragma once

namespace zob {

enum class PanelOrientation { Left = 0, Right = 1, Top = 2, Bottom = 3 };

}  // namespace zob
