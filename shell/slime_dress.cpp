#include "shell/slime_dress.h"

#include <optional>

#include "data/global.h"
#include "data/slime_mix.h"
#include "grid/vector_grid.h"
#include "platform/log.h"
#include "shell/res_mgr.h"
#include "shell/ui_main.h"

void DressSlime(UIMain& main, const SlimeInfo& r, const std::string& where) {
    const Color c = Catalogue::ParseColorOr(r.m_strColor, Color(1, 1, 1, 0));
    // A saved damping of 2 makes the slime run off within half a second.
    const SlimeFeel feel = Catalogue::FeelOf(r);
    if (!feel.adjusted.empty()) LogLine("simulator", where + ": " + feel.adjusted);
    std::string why;
    const std::optional<SlimeMix> mix = SlimeMix::Of(r, &why);
    if (!why.empty()) LogLine("simulator", where + " is shown in one colour: " + why);
    main.m_color = c;
    // A swirl would be rubbed flat by the slime's own colour.
    main.m_bPaint = !mix;
    main.m_fSwirlRadius = 0;
    main.setAudio(ResMgr::GetAudio(r.m_strSound));
    main.m_fReadyDelay = feel.delay;
    VectorGrid* grid = main.m_VectorGrid.get();
    if (!grid) return;
    grid->m_RestDistanceScalar = feel.restDistanceScalar;
    grid->m_VelocityDamping = feel.velocityDamping;
    grid->ChangeMaterial(r.m_strMaterial);
    grid->ChangeTexture(std::to_string(r.m_nTexture));
    grid->DestroyEffect();
    // A decoration number with no picture behind it means none.
    grid->SetEffect(Catalogue::IsKnownEffect(r.m_nEffect) ? r.m_nEffect : -1, true);
    grid->Reset(c);
    if (mix) grid->PaintWith([&](float u, float v) { return mix->At(u, v); });
}
