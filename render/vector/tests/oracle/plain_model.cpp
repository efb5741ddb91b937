/*
 * Writes points and paths as readable text, for example "pen 0: (0,0) (5,0)".
 */
#include "plain_model.h"

std::ostream& operator<<(std::ostream& out, const PagePoint& p) {
  return out << '(' << p.x << ',' << p.y << ')';
}

std::ostream& operator<<(std::ostream& out, const PlainPath& p) {
  out << "pen " << p.pen << ':';
  for (const PagePoint& q : p.points) out << ' ' << q;
  return out;
}
