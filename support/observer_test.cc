#include "support/observer.h"

#include <gtest/gtest.h>

namespace brindolf {
namespace {

// A class that implements the interfaces supplies the behaviour; the interfaces' own members do
// nothing.
class Contador : public iObserver {
 public:
  using iObserver::obsUpdate;
  void obsUpdate(plat::Value& p_varDatos) override {
    ++llamadas;
    ultimo = p_varDatos;
  }
  int llamadas = 0;
  plat::Value ultimo;
};

TEST(ObserverTest, OwnMembersDoNothing) {
  iObservable o;
  iObserver obs;
  o.addObserver(obs, "A");
  o.setChanged();
  EXPECT_EQ(o.countObserver(), 0);
  EXPECT_FALSE(o.hasChanged());
  o.notifyObservers();
  o.deleteObserver(obs, "A");
  o.deleteObservers();
  o.clearChanged();
  EXPECT_EQ(o.countObserver(), 0);
}

TEST(ObserverTest, DefaultDataIsTheLongZero) {
  Contador c;
  c.obsUpdate();
  EXPECT_EQ(c.llamadas, 1);
  EXPECT_EQ(c.ultimo.kind(), plat::Value::Kind::Long);
  EXPECT_EQ(c.ultimo.ToLong(), 0);
}

}  // namespace
}  // namespace brindolf
