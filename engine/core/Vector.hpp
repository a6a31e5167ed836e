#pragma once

namespace vq {

// A position or direction in window cells. Equality allows the left operand's tolerance so that
// positions built from float arithmetic still compare equal to whole cells.
class Vector {
public:
    static constexpr float defaultTolerance = 0.001f;

    float x = 0.0f;
    float y = 0.0f;
    float tolerance = defaultTolerance;

    Vector() = default;
    Vector(float xValue, float yValue) : x(xValue), y(yValue) {}

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float value) { x = value; }
    void setY(float value) { y = value; }
    void setXY(float xValue, float yValue);

    Vector operator+(const Vector& other) const;
    Vector operator-(const Vector& other) const;
    Vector operator*(float scale) const;

    bool operator==(const Vector& other) const;
    bool operator!=(const Vector& other) const { return !(*this == other); }
};

} // namespace vq
