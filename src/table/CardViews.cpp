/*
 * Pairs each table component class with a string key spelled exactly like the class; the key is
 * plain text, so renaming a class leaves it as it was and the two have to be changed together.
 */
#include "table/CardViews.h"

#include "engine/templates/Templates.h"
#include "panels/CountDownCard.h"
#include "table/CardItem.h"
#include "table/DeckView.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatView.h"

namespace zob {

void RegisterCardViews(engine::Templates& templates) {
    templates.Register<CardItem>("CardItem");
    templates.Register<DeckView>("DeckView");
    templates.Register<CountDownCard>("CountDownCard");
    templates.Register<PlayerHandView>("PlayerHandView");
    templates.Register<OpponentHandView>("OpponentHandView");
    templates.Register<SeatView>("SeatView");
}

}  // namespace zob
