#pragma once

namespace vq {

/// A position or direction in window cells. Equality allows the left operand's tolerance so that
/// positions built from float arithmetic still compare equal to whole cells.
class Vector {
public:
    /// How far apart two vectors may be and still compare equal, in cells.
    static constexpr float defaultTolerance = 0.001f;

    float x = 0.0f;                     ///< Column, in cells; may be fractional.
    float y = 0.0f;                     ///< Row, in cells; may be fractional.
    float tolerance = defaultTolerance; ///< This vector's equality tolerance, in cells.

    /// (0, 0).
    Vector() = default;
    /// (xValue, yValue), in cells, with the default tolerance.
    Vector(float xValue, float yValue) : x(xValue), y(yValue) {}

    /// Column, in cells.
    float getX() const { return x; }
    /// Row, in cells.
    float getY() const { return y; }
    /// Sets the column.
    void setX(float value) { x = value; }
    /// Sets the row.
    void setY(float value) { y = value; }
    /// Sets column and row.
    void setXY(float xValue, float yValue);

    /// Sum, with the default tolerance.
    Vector operator+(const Vector& other) const;
    /// Difference, with the default tolerance.
    Vector operator-(const Vector& other) const;
    /// Both coordinates times scale, with the default tolerance.
    Vector operator*(float scale) const;

    /// True when other lies within this vector's tolerance on both axes, bounds included.
    bool operator==(const Vector& other) const;
    /// The negation of ==.
    bool operator!=(const Vector& other) const { return !(*this == other); }
};

} // namespace vq
