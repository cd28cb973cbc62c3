#pragma once

namespace zob {

// Suit numbers as the server sends them (Card::suit, wishSuit).
enum class CardSuit : int { Hearts = 0, Spades = 1, Diamonds = 2, Clubs = 3 };

// Move kinds as the server sends them (PlayedCardBody::type, ValidCardsBody::action, PlaySendBody::type).
enum class PlayedActionType : int { CardPlayed = 1, Take = 2, Pass = 3, WishSuit = 4 };

}  // namespace zob
