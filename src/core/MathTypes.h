/*
 * Plain float vectors of two and three components, zero by default.
 */
#pragma once

struct Vector2 {
  float x = 0, y = 0;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};
