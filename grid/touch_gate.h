// The touch gate: whether a finger is on the slime, and what is left of the
// release delay. The slime's springs act only while the gate is open; whoever
// drives the slime (the screen controller) hands it in every frame.
//
//   grid->m_TouchGate = {true, 0.0f};    // press on the slime
//   grid->m_TouchGate = {false, 10.0f};  // release: springs keep working 10 s
#pragma once

struct TouchGate {
    bool m_bDown = false;     // a finger is down on the slime
    float m_fUpDelay = 0.0f;  // seconds of release delay left

    bool Open() const { return m_bDown || m_fUpDelay > 0.0f; }
};
