/*
 * Float arithmetic and tolerant comparison on two axes.
 */
#include "engine/core/Vector.hpp"

namespace vq {

void Vector::setXY(float xValue, float yValue) {
    x = xValue;
    y = yValue;
}

Vector Vector::operator+(const Vector& other) const {
    return Vector(x + other.x, y + other.y);
}

Vector Vector::operator-(const Vector& other) const {
    return Vector(x - other.x, y - other.y);
}

Vector Vector::operator*(float scale) const {
    return Vector(x * scale, y * scale);
}

// Swapping the operands can change the answer: x 1.0 with tolerance 0.5 equals 1.4, but 1.4 with
// tolerance 0.001 does not equal 1.0.
bool Vector::operator==(const Vector& other) const {
    return other.x >= x - tolerance && other.x <= x + tolerance && other.y >= y - tolerance &&
           other.y <= y + tolerance;
}

} // namespace vq
