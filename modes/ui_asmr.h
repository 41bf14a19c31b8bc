// The painting screen: a picture laid on the slime under a dim grey cover,
// which the finger rubs away in white (the controller's touch interaction
// paints instead of pushing while this screen's state is current). The whole
// picture can be rubbed: the thumbnails fold away behind their button, and
// the controls fade while the finger rubs. The save button keeps the painted
// picture alone (no controls, margin or banner) as a PNG at the picture's own
// size, at least 1080 x 1920 whatever the screen's, and a dialog says where
// it went, or why it did not.
//
//   SceneObject* panel = BuildASMRPanel(canvas, main);   // UIASMR on it, registered
//   asmr->onClickImage(2);                                // "Textures/asmr2" under the cover
#pragma once

#include <string>
#include <vector>

#include "platform/coro.h"
#include "platform/math.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"

class UIMain;

class UIASMR : public GameScreen {
public:
    static constexpr int kPictures = 3;  // "Textures/asmr0" to "Textures/asmr2"
    static constexpr float kRubbingAlpha = 0.2f, kFadeSeconds = 0.2f;  // the controls while rubbing

    Ref<UIMain> m_main;
    std::vector<Ref<ui::Image>> m_thumbSel = std::vector<Ref<ui::Image>>(kPictures);
    Ref<SceneObject> m_objRoot;      // the controls, out of the picture while it is taken
    Ref<SceneObject> m_dlgComplete;  // shown once a save has been tried
    Color m_ASMRColor{0.3f, 0.3f, 0.3f, 0.6f};
    TexturePtr tx2d;  // what a media picker's callback lays on the slime

    // The completion dialog's parts, filled by each save.
    Ref<ui::Image> m_dlgIcon;
    Ref<ui::Text> m_dlgTitle, m_dlgMessage, m_dlgWhere;
    Ref<SceneObject> m_tray;  // the thumbnails, folded away but for their button
    Ref<SceneObject> m_hint;  // over a fresh cover until the finger starts
    Ref<ui::CanvasGroup> m_controlsFade;

    void onClickImage(int nIndex);
    // A picker's answer: null when nothing was picked. Only tx2d is laid;
    // the file behind the path is not read.
    void MediaPickCallback(const char* path);
    void onClickSave();
    void onClickComplete();
    void onClickClose();
    // The pictures' button: opens the tray of thumbnails, or folds it away.
    void onClickPictures();
    void ShowTray(bool open);
    bool trayOpen() const;

    // A saved picture is the painted picture alone at the picture's own
    // size, scaled up to at least this, whatever the screen's.
    static constexpr int kMinPictureWidth = 1080, kMinPictureHeight = 1920;
    struct Size {
        int width, height;
    };
    static Size PictureSize(int pictureWidth, int pictureHeight);

    // The picture laid last: its index, or -1 for tx2d.
    int picture() const { return m_picture; }
    // Whether the last save got a picture of the screen, and where it went.
    bool lastCaptured() const { return m_captured; }
    const System::SavedPicture& lastSave() const { return m_saved; }

    std::string_view screenName() const override { return "asmr"; }
    void Dump(Json& game) const override;

protected:
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;

private:
    Sequence CaptureAndSave();
    bool CapturePicture(Image& out) const;
    void ShowResult();
    void LayCover();

    int m_picture = 0;
    bool m_captured = false;
    System::SavedPicture m_saved;
    std::vector<Ref<SceneObject>> m_hiddenForShot;  // out of the frame being taken
    void ShowWhatTheShotHid();
};

// A file name for a picture saved at `when` (local time): slime-YYYYMMDD-HHMMSS.png.
std::string PictureFileName(long long when);

SceneObject* BuildASMRPanel(SceneObject* canvas, UIMain* main);
