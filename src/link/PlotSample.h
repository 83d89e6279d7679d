#pragma once

namespace zelk {

// The sample the trend window takes from one status read of a node, in metric units.
struct PlotSample {
    float calcSH = 0.0f;
    float evapTemp = 0.0f;
    float targetSH = 0.0f; // 0 for a sensor
    float pwm = 0.0f;
    float pressure = 0.0f;
    float extTemp = 0.0f; // a read without the external input gives -40
};

} // namespace zelk
