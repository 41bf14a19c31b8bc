#include "modes/ui_asmr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/ddol.h"
#include "shell/ui_main.h"

namespace {
constexpr Color kFrame{1.0f, 0.52f, 0.72f, 1};  // the chosen picture's frame

// "~/Pictures/x.png" reads better than the full home path in a small dialog.
std::string ShortPath(const std::string& path) {
    // Without a usable HOME the path is shown in full.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    std::string h = home;
    // The slash test keeps a longer folder name from matching: with HOME "/home/me",
    // "/home/me/x.png" becomes "~/x.png", but "/home/media/x.png" stays as it is. The size test
    // comes first, so the character after the prefix exists when it is read.
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

// Everything before the last slash; a path without one is returned whole.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// A label that is missing or gone is skipped, so ShowResult need not check each one.
void SetText(const Ref<ui::Text>& label, std::string text) {
    if (ui::Text* t = label.get()) t->text = std::move(text);
}
}  // namespace

std::string PictureFileName(long long when) {
    std::time_t t = std::time_t(when);
    std::tm local{};
    char buf[64];
    // snprintf, not strftime: the browser's build then carries no strftime.
    if (!localtime_r(&t, &local) ||
        std::snprintf(buf, sizeof buf, "slime-%04d%02d%02d-%02d%02d%02d.png", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec) <= 0)
        return "slime.png";
    return buf;
}

void UIASMR::OnShow() {
    onClickImage(0);
    ShowTray(false);
    if (ui::CanvasGroup* g = m_controlsFade.get()) g->alpha = 1;
    if (SceneObject* d = m_dlgComplete.get()) d->SetActive(false);
    // A capture cut short by leaving the screen must not leave them hidden.
    if (SceneObject* root = m_objRoot.get()) root->SetActive(true);
}

// Emptying the list makes repeated calls harmless: the capture calls this before and after its
// shot, and OnHide calls it once more. Objects that have gone in the meantime are skipped.
void UIASMR::ShowWhatTheShotHid() {
    for (const Ref<SceneObject>& r : m_hiddenForShot)
        if (SceneObject* o = r.get()) o->SetActive(true);
    m_hiddenForShot.clear();
}

void UIASMR::OnHide() {
    // A capture cut short by leaving the screen must not keep the banner away.
    ShowWhatTheShotHid();
}

void UIASMR::LayCover() {
    // A fresh cover: the hint is back until the finger starts.
    if (SceneObject* h = m_hint.get()) h->SetActive(true);
    UIMain* main = m_main.get();
    if (!main) return;
    main->m_fReadyDelay = 10;
    Global::m_nPlaying = -1;  // the slime is a picture's cover now
    if (VectorGrid* grid = main->m_VectorGrid.get()) grid->Reset(m_ASMRColor);
}

void UIASMR::onClickImage(int nIndex) {
    UIMain* main = m_main.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    // No decoration on the picture: neither the chosen slime's set nor the
    // random drops of free play.
    if (grid) grid->DestroyEffect();
    if (grid) grid->ChangeTexture("asmr" + std::to_string(nIndex));
    LayCover();
    m_picture = nIndex;
    for (size_t i = 0; i < m_thumbSel.size(); ++i)
        if (ui::Image* mark = m_thumbSel[i].get()) mark->object()->SetActive(int(i) == nIndex);
}

void UIASMR::ShowTray(bool open) {
    if (SceneObject* t = m_tray.get()) t->SetActive(open);
}

bool UIASMR::trayOpen() const {
    SceneObject* t = m_tray.get();
    return t && t->activeSelf();
}

void UIASMR::onClickPictures() {
    ShowTray(!trayOpen());
}

void UIASMR::OnUpdate() {
    UIMain* main = m_main.get();
    const bool rubbing = main && main->m_bSlimeEnable && Input::PointerHeld();
    if (rubbing) {
        // The finger wants the picture: what covers it steps aside.
        ShowTray(false);
        if (SceneObject* h = m_hint.get()) h->SetActive(false);
    }
    // The controls fade while the finger rubs, so what lies under them shows
    // (a stroke goes on under a control it started beside).
    if (ui::CanvasGroup* g = m_controlsFade.get()) {
        const float target = rubbing ? kRubbingAlpha : 1.0f;
        const float step = Time::Delta() / kFadeSeconds;
        g->alpha = g->alpha < target ? std::min(target, g->alpha + step)
                                     : std::max(target, g->alpha - step);
    }
}

void UIASMR::MediaPickCallback(const char* path) {
    // Without a path nothing was picked, so the current picture and its cover stay as they are.
    if (!path) return;
    UIMain* main = m_main.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    if (grid) grid->DestroyEffect();  // as for a thumbnail: nothing on the picture
    if (grid) grid->SetTexture(tx2d);
    LayCover();
    // None of the thumbnails is on the slime now.
    m_picture = -1;
    for (const Ref<ui::Image>& m : m_thumbSel)
        if (ui::Image* mark = m.get()) mark->object()->SetActive(false);
}

void UIASMR::onClickSave() {
    // Saving has to wait for a frame to be drawn without the controls, so it runs as a sequence
    // and this call returns at once.
    StartSequence(CaptureAndSave());
}

Sequence UIASMR::CaptureAndSave() {
    // The controls, and what is not the player's, leave the screen for
    // exactly the frame that is taken.
    ShowWhatTheShotHid();
    if (SceneObject* root = m_objRoot.get()) m_hiddenForShot.emplace_back(root);
    if (DDOL::instance)
        for (const Ref<SceneObject>& o : DDOL::instance->notInPictures)
            if (o && o->activeSelf()) m_hiddenForShot.push_back(o);
    for (const Ref<SceneObject>& o : m_hiddenForShot) o->SetActive(false);
    co_await WaitEndOfFrame{};
    Image shot;
    m_captured = CapturePicture(shot);
    ShowWhatTheShotHid();
    m_saved = {};
    if (!m_captured) {
        LogLine("asmr", "no picture of the screen to save: this run draws nothing to capture");
    } else {
        m_saved = System::SavePicture(PictureFileName(std::time(nullptr)), shot);
        if (!m_saved.ok)
            LogLine("asmr", "the picture was not saved (" +
                                std::string(m_saved.download ? "download " : "file ") +
                                m_saved.where + ")");
    }
    ShowResult();
    if (SceneObject* d = m_dlgComplete.get()) d->SetActive(true);
}

bool UIASMR::CapturePicture(Image& out) const {
    UIMain* main = m_main.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    MeshRenderer* r = grid ? grid->m_meshRenderer.get() : nullptr;
    auto* holder = grid ? grid->object()->GetComponent<MeshHolder>() : nullptr;
    if (!r || !r->material() || !holder) return false;
    // What the screen draws: the smooth surface when there is one, whose
    // paint is as soft as on the screen.
    const MeshPtr& mesh = holder->display ? holder->display : holder->mesh;
    if (!mesh) return false;
    const Texture* picture = r->material()->mainTexture.get();
    const Size size = PictureSize(picture ? picture->width() : 0, picture ? picture->height() : 0);
    return ScreenCapture::CapturePicture(*mesh, picture, size.width, size.height, out);
}

UIASMR::Size UIASMR::PictureSize(int width, int height) {
    if (width <= 0 || height <= 0) return {kMinPictureWidth, kMinPictureHeight};
    // Scaled up whole, never cropped: at least the least size both ways.
    const double k =
        std::max({1.0, double(kMinPictureWidth) / width, double(kMinPictureHeight) / height});
    return {int(std::ceil(width * k - 1e-6)), int(std::ceil(height * k - 1e-6))};
}

void UIASMR::ShowResult() {
    // Success needs both steps: a frame that was captured and a file that was accepted.
    const bool ok = m_captured && m_saved.ok;
    if (ui::Image* icon = m_dlgIcon.get())
        icon->SetSprite(ok ? "Sprites/ui/done" : "Sprites/ui/wrong");
    SetText(m_dlgTitle, ok ? "Saved!" : "Not saved");
    if (!m_captured) {
        SetText(m_dlgMessage, "The screen could not be captured on this device.");
        // There is no file to speak of, so the place left by an earlier save is wiped.
        SetText(m_dlgWhere, "");
    } else if (m_saved.download) {
        SetText(m_dlgMessage, ok ? "Your picture is downloading as:"
                                 : "The browser did not take the download of:");
        SetText(m_dlgWhere, m_saved.where);
    } else {
        SetText(m_dlgMessage,
                ok ? "Find it in your pictures folder:" : "Could not write to this folder:");
        // A success names the file and a failure only its folder: "~/Pictures/x.png" against
        // "~/Pictures". The folder is cut out first and shortened afterwards.
        SetText(m_dlgWhere, ShortPath(ok ? m_saved.where : FolderOf(m_saved.where)));
    }
}

void UIASMR::onClickComplete() {
    // Closes the dialog only; the picture and what has been rubbed free stay, so the player can go
    // on and save again.
    if (SceneObject* d = m_dlgComplete.get()) d->SetActive(false);
}

void UIASMR::onClickClose() {
    if (UIMain* main = m_main.get()) main->showUI(UI_STATE::MAIN);
}

SceneObject* BuildASMRPanel(SceneObject* canvas, UIMain* main) {
    // No picture of its own: touches between the controls reach the slime.
    SceneObject* panel = ui::MakePanel(canvas, "ASMR", ui::Stretch(), {});
    auto* asmr = panel->AddComponent<UIASMR>();
    asmr->m_main = main;
    Ref<UIASMR> self(asmr);
    auto call = [self](void (UIASMR::*f)()) {
        return [self, f] {
            if (UIASMR* a = self.get()) (a->*f)();
        };
    };

    SceneObject* controls = ui::MakeNode(panel, "Controls", ui::Stretch());
    asmr->m_objRoot = controls;
    asmr->m_controlsFade = controls->AddComponent<ui::CanvasGroup>();
    ui::MakeIconButton(controls, "CloseBtn", ui::At({0, 1}, {28, -36}, {116, 116}),
                       "Sprites/ui/close", call(&UIASMR::onClickClose), ui::kSky);
    ui::MakeButton(controls, "SaveBtn", ui::At({1, 1}, {-28, -36}, {220, 116}), "Save",
                   call(&UIASMR::onClickSave), ui::kPink);

    // A hint over the cover until the finger starts; it takes no touches.
    SceneObject* hint = ui::MakePanel(controls, "Hint", ui::At({0.5f, 1}, {0, -190}, {560, 92}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.85f));
    if (auto* g = hint->GetComponent<ui::CanvasGroup>()) g->blocksRaycasts = false;
    ui::MakeText(hint, "Text", ui::Stretch(20, 8, 20, 8), "Rub to reveal the picture", 34)
        ->shrinkToFit = true;
    asmr->m_hint = hint;

    // The pictures to choose from, folded away behind one button so that the
    // whole picture can be rubbed: the tray opens above it and closes again
    // once a picture is picked or the finger starts rubbing.
    ui::MakeButton(controls, "PicturesBtn", ui::At({0.5f, 0}, {0, 28}, {300, 110}), "Pictures",
                   call(&UIASMR::onClickPictures), ui::kSky);
    SceneObject* card = ui::MakePanel(controls, "Pictures", ui::At({0.5f, 0}, {0, 158}, {560, 264}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.95f));
    asmr->m_tray = card;
    constexpr float kThumbW = 116, kThumbH = 206, kGap = 56;
    for (int i = 0; i < UIASMR::kPictures; ++i) {
        const float x = (float(i) - 1) * (kThumbW + kGap);
        SceneObject* thumb =
            ui::MakeNode(card, "PictureBtn", ui::At({0.5f, 0.5f}, {x, 0}, {kThumbW, kThumbH}));
        ui::Image* border = ui::AddImage(thumb, "Sprites/ui/square");
        ui::Image* pic = ui::MakeImage(thumb, "Picture", ui::Stretch(6, 6, 6, 6),
                                       "Sprites/asmr" + std::to_string(i));
        pic->raycastTarget = false;
        auto* button = thumb->AddComponent<ui::Button>();
        button->targetGraphic = border;
        button->onClick = [self, i] {
            if (UIASMR* a = self.get()) {
                a->onClickImage(i);
                a->ShowTray(false);
            }
        };
        // A frame around the thumbnail and a tick on its corner.
        ui::Image* mark =
            ui::MakeImage(thumb, "Selected", ui::Stretch(-9, -9, -9, -9), "", Color::Clear());
        mark->raycastTarget = false;
        const ui::Place bars[] = {{{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 10}},
                                  {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 10}},
                                  {{0, 0}, {0, 1}, {0, 0.5f}, {}, {10, 0}},
                                  {{1, 0}, {1, 1}, {1, 0.5f}, {}, {10, 0}}};
        for (const ui::Place& b : bars)
            ui::MakeImage(mark->object(), "Edge", b, "Sprites/ui/square", kFrame)->raycastTarget =
                false;
        ui::MakeImage(mark->object(), "Tick", ui::At({1, 1}, {14, 14}, {56, 56}), "Sprites/ui/done")
            ->raycastTarget = false;
        asmr->m_thumbSel[size_t(i)] = mark;
    }
    card->SetActive(false);

    // The dialog after a save: over everything, and it takes the touches.
    SceneObject* dialog = ui::MakePanel(panel, "CompleteDialog", ui::Stretch(), "Sprites/ui/square",
                                        Color(0.2f, 0.1f, 0.3f, 0.45f));
    // Top to bottom: icon, title, message, where, and the button well apart.
    SceneObject* box =
        ui::MakePanel(dialog, "Card", ui::At({0.5f, 0.5f}, {}, {660, 700}), "Sprites/ui/panel");
    ui::Image* icon =
        ui::MakeImage(box, "Icon", ui::At({0.5f, 1}, {0, -34}, {136, 136}), "Sprites/ui/done");
    icon->preserveAspect = true;
    asmr->m_dlgIcon = icon;
    asmr->m_dlgTitle = ui::MakeText(box, "Title", ui::At({0.5f, 1}, {0, -182}, {580, 76}), "", 60);
    asmr->m_dlgMessage =
        ui::MakeText(box, "Message", ui::At({0.5f, 1}, {0, -272}, {580, 96}), "", 36);
    ui::Text* where = ui::MakeText(box, "Where", ui::At({0.5f, 1}, {0, -384}, {600, 60}), "", 32,
                                   Color(0.45f, 0.36f, 0.58f, 1));
    where->wrap = false;
    where->shrinkToFit = true;
    asmr->m_dlgWhere = where;
    ui::MakeButton(box, "OkBtn", ui::At({0.5f, 0}, {0, 48}, {260, 120}), "OK",
                   call(&UIASMR::onClickComplete), ui::kMint);
    dialog->SetActive(false);
    asmr->m_dlgComplete = dialog;

    main->RegisterScreen(asmr, UI_STATE::ASMR);
    return panel;
}

void UIASMR::Dump(Json& j) const {
    Json marks = Json::array();
    for (const Ref<ui::Image>& m : m_thumbSel) marks.push_back(m && m->object()->activeSelf());
    SceneObject* controls = m_objRoot.get();
    SceneObject* dialog = m_dlgComplete.get();
    j["asmr"] = {{"picture", m_picture},
                 {"marks", marks},
                 {"controls", controls && controls->activeSelf()},
                 {"dialog", dialog && dialog->activeSelf()},
                 {"tray", trayOpen()},
                 {"captured", m_captured},
                 {"saved", m_saved.ok},
                 {"where", m_saved.where}};
}
