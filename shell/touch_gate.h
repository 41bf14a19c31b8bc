// The touch gate: whether a finger is on the slime, and what is left of the
// release delay. The slime's springs act only while the gate is open.
//
//   UIMainGate::m_bDown = true;        // press on the slime
//   UIMainGate::m_fUpDelay = 10.0f;    // release: springs keep working 10 s
//   if (UIMainGate::Open()) { ... }
//
// The screen controller owns these values; it derives from UIMainGate so that
// UIMain::m_bDown and UIMain::m_fUpDelay name these very variables.
#pragma once

struct UIMainGate {
    static inline bool m_bDown = false;     // a finger is down on the slime
    static inline float m_fUpDelay = 0.0f;  // seconds of release delay left

    static bool Open() { return m_bDown || m_fUpDelay > 0.0f; }
};
