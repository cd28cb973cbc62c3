/*
 * Builds a working set of managers over one stepped engine for each test and joins them to freshly
 * created panel and popup layers. Construction goes from the bottom up: preferences and audio
 * first, then sound and localization, then the managers that are handed references to them, and
 * last the layers. One frame is run at the end, so a test begins with the layers already stepped.
 * Teardown goes the other way and starts with the scene, whose components refer to the managers.
 */
#pragma once

// The real panel and popup layers on the repository's templates and texts, with the sound manager
// on the silent backend, stepped frame by frame.

#include <filesystem>
#include <memory>

#include "engine/audio/AudioService.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizationController.h"
#include "settings/SettingsInstaller.h"
#include "sound/SoundManager.h"
#include "sound/SoundView.h"
#include "support/SteppedEngine.h"
#include "ui/EventSystemManager.h"
#include "ui/PanelsManager.h"
#include "ui/PanelsView.h"
#include "ui/PopupView.h"
#include "ui/PopupsManager.h"
#include "ui/popups/PopupLayers.h"

namespace zob::testing {

class PopupsFixture : public SteppedEngine {
public:
    PopupsFixture() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // fixtures within one process: the second fixture of process 4021 uses zob-popups-4021-2.
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("zob-popups-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // An earlier process may have had the same id, so leftovers are removed and the
        // preferences start empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        UseResources(AssetsFolder());
        preferences = std::make_unique<engine::Preferences>(folder / "preferences.json");
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        // Taken before the move, since the audio service owns the backend afterwards; the pointer
        // is good for as long as audio lives.
        silent = backend.get();
        audio = std::make_unique<engine::AudioService>(std::move(backend), AssetsFolder() / "sounds");
        auto& resources = engine::Resources::Of(engine);
        sound = std::make_unique<SoundManager>(SoundScriptableObject::Load(resources), *preferences);
        sound->SetRandomSeed(7);
        localization = std::make_unique<LocalizationController>(resources, *preferences);
        eventSystem = std::make_unique<EventSystemManager>(engine);
        panels = std::make_unique<PanelsManager>(*sound, engine);
        popups = std::make_unique<PopupsManager>(*eventSystem, *sound, engine);
        RegisterPopupsViews(engine::Templates::Of(engine));
        RegisterSettingsViews(engine::Templates::Of(engine));
        layers = CreatePopupLayers(engine, *panels, *popups);
        // Joins the sound manager to the audio service, so that what the manager plays can turn up
        // in the backend's records.
        layers.popups->GetNode().AddComponent<SoundView>(*sound, *audio);
        Frames(1);
    }
    ~PopupsFixture() override {
        // The nodes must go while the managers still exist, because members are destroyed after
        // this body. The error_code form of remove_all reports a failed delete without throwing
        // from the destructor.
        engine.GetScene().Clear();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Effects heard since the last call, by clip name.
    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        for (const auto& r : silent->Records())
            if (r.kind == engine::SilentAudioBackend::Kind::Effect) out.push_back(r.clip);
        // Clears records of other kinds too, not just the effects returned.
        silent->ClearRecords();
        return out;
    }

    std::filesystem::path folder;
    // Declaration order matters: members are destroyed in reverse, so the managers go before the
    // sound, preferences and audio they were given.
    std::unique_ptr<engine::Preferences> preferences;
    engine::SilentAudioBackend* silent = nullptr;
    std::unique_ptr<engine::AudioService> audio;
    std::unique_ptr<SoundManager> sound;
    std::unique_ptr<LocalizationController> localization;
    std::unique_ptr<EventSystemManager> eventSystem;
    std::unique_ptr<PanelsManager> panels;
    std::unique_ptr<PopupsManager> popups;
    PopupLayers layers;
};

}  // namespace zob::testing
