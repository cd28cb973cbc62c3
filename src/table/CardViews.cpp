#include "table/CardViews.h"

#include "engine/templates/Templates.h"
#include "table/CardItem.h"
#include "table/CountDownCard.h"
#include "table/DeckView.h"

namespace zob {

void RegisterCardViews(engine::Templates& templates) {
    templates.Register<CardItem>("CardItem");
    templates.Register<DeckView>("DeckView");
    templates.Register<CountDownCard>("CountDownCard");
}

}  // namespace zob
