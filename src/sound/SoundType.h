#pragma once

namespace zob {

// The numbers are the catalogue's; callers pass them around as ids.
enum class SoundType {
    MainMusic = 0,
    Swipe = 1,
    ButtonClick = 2,
    Spring = 3,
    Vibrant = 4,
    Coin1 = 5,
    Coin2 = 6,
    Win = 7,
    Lose = 8,
    CardPlace = 9,
    CardShuffle = 10,
    LongLaught = 11,
    CardFlip = 12,
    LevelUp = 13,
    PlopBubble = 14,
    Lock = 15,
    SkipUser = 16,
    GameEndWon = 17,
    GameEndLose = 18,
};

}  // namespace zob
