#include "procesador_impresion_anticipadas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace outside {
namespace {

Superficie Imagen(int ancho) { return Superficie(cairo_image_surface_create(CAIRO_FORMAT_A1, ancho, 1)); }
int Ancho(const Superficie& s) { return s ? cairo_image_surface_get_width(s.get()) : 0; }

// An image is handed out once, for its own file and only when that file still holds the bytes it
// was decoded from; a file told again keeps only its last decoding; the oldest go beyond the room.
TEST(ImagenesAnticipadas, AnImageIsHandedOutOnceAndOnlyForTheBytesItWasDecodedFrom) {
  ImagenesAnticipadas a(3);
  a.Guardar("/t/1.bmp", "uno", Imagen(1));
  a.Guardar("/t/2.bmp", "dos", Imagen(2));
  EXPECT_EQ(Ancho(a.Tomar("/t/3.bmp", "uno")), 0) << "another file";
  EXPECT_EQ(Ancho(a.Tomar("/t/2.bmp", "dos!")), 0) << "the file changed since";
  EXPECT_EQ(Ancho(a.Tomar("/t/2.bmp", "dos")), 0) << "a mismatch dropped it";
  EXPECT_EQ(Ancho(a.Tomar("/t/1.bmp", "uno")), 1);
  EXPECT_EQ(Ancho(a.Tomar("/t/1.bmp", "uno")), 0) << "handed out once";

  a.Guardar("/t/1.bmp", "viejo", Imagen(1));
  a.Guardar("/t/1.bmp", "nuevo", Imagen(5));
  EXPECT_EQ(a.Guardadas(), 1u);
  EXPECT_EQ(Ancho(a.Tomar("/t/1.bmp", "nuevo")), 5);

  for (int i = 1; i <= 4; ++i) a.Guardar("/t/" + std::to_string(i), std::to_string(i), Imagen(i));
  EXPECT_EQ(a.Guardadas(), 3u);
  EXPECT_EQ(Ancho(a.Tomar("/t/1", "1")), 0) << "the oldest made room";
  EXPECT_EQ(Ancho(a.Tomar("/t/4", "4")), 4);
  a.Vaciar();
  EXPECT_EQ(Ancho(a.Tomar("/t/2", "2")), 0);
}

// Images kept by several threads while another takes them: each is handed out at most once, and
// every one not taken is still there.
TEST(ImagenesAnticipadas, ThreadsKeepAndTakeSideBySide) {
  ImagenesAnticipadas a(1000);
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&a, h] {
      for (int i = 0; i < 100; ++i) a.Guardar(std::to_string(h * 100 + i), "b", Imagen(1 + i));
    });
  int tomadas = 0;
  for (int vuelta = 0; vuelta < 3; ++vuelta)
    for (int k = 0; k < 400; ++k) tomadas += Ancho(a.Tomar(std::to_string(k), "b")) != 0;
  for (std::thread& t : hilos) t.join();
  EXPECT_EQ(tomadas + static_cast<int>(a.Guardadas()), 400);
}

}  // namespace
}  // namespace outside
