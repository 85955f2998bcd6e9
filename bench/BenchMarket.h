// The market scene running in a benchmark's process, started as the host starts it, and ways to fill it.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/StartUp.h"
#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/ListItemDungeon.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/scene/Node.h"

namespace qvbench {

/// An empty folder of this process under the temporary folder.
inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("qv-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// The market scene with a fresh save store of its own (a file, or with `inMemory` none); torn down with the object.
struct Market {
    explicit Market(qv::RenderBackend backend = qv::RenderBackend::None, const std::string& name = "market",
                    bool inMemory = false)
        : dir(TempDir(name)) {
        qv::Log::SetVerbose(false);
        if (inMemory) {
            qv::SaveStore::Main().OpenInMemory();
        } else {
            qv::SaveStore::Main().Open(dir);
        }
        qv::EngineConfig config;
        config.backend = backend;
        config.resources = QV_DEFAULT_RESOURCES;
        qv::Engine::Get().Init(config);
        qv::RunStartUpSteps();
        // The market as it stands after the tutorial, which a new save plays first.
        qv::UserInfo::SaveData player;
        player.isTuto = false;
        player.saveGold = qv::bigint::ToDecimal(player.ulGold);
        player.saveGrossProfit = qv::bigint::ToDecimal(player.ulGrossProfit);
        qv::SaveStore::Main().SetString(qv::GVar::UserSaveFile, qv::ToJsonText(player, true));
        game = qv::GameMain::CreateScene();
    }
    ~Market() {
        qv::Engine::Get().scene().ClearNow();
        qv::Engine::Get().Shutdown();
        qv::SaveStore::Main().Close();
        std::filesystem::remove_all(dir);
    }
    Market(const Market&) = delete;
    Market& operator=(const Market&) = delete;

    /// One fixed frame step of `step` seconds and its commit, as the headless host runs it.
    void Frame(float step = 1.0f / 60) {
        qv::Engine::Get().Frame(step);
        qv::SaveStore::Main().EndFrame();
    }

    /// Opens all six kiosks and puts one product of each on sale, then runs a frame.
    void OpenKiosksWithOneOnSale() {
        qv::Random::Seed(11);
        for (std::size_t i = 0; i < game->aCKiosks.size(); ++i) {
            game->OpenKiosk();
            qv::Kiosks* k = game->aCKiosks[i];
            if (!k || !k->CPageProduct || k->aCProductData.empty()) continue;
            k->bOpen(true);
            qv::PageProduct* shelf = k->CPageProduct;
            if (shelf->PurchaseProduct(*k->aCProductData[0], true)) {
                shelf->CSelectedProduct = shelf->aCInven[0];
                shelf->SelectedProductToSale(k->node()->Find("Pages/PageProduct/Sale/0"));
                shelf->CSelectedProduct = nullptr;
            }
        }
        Frame();
    }

    /// Spawns heroes until `n` are on the street (with `inDungeonToo`, until the market holds `n` in all),
    /// spread along it; arrivals stay held back.
    void FillStreet(std::size_t n, bool inDungeonToo = false) {
        qv::HeroMng* mng = game->CHeroMng;
        if (!mng) return;
        auto outside = [mng, inDungeonToo] {
            std::size_t count = 0;
            for (qv::Hero* h : mng->heroes()) count += inDungeonToo || h->eState != qv::Hero::State::DUNGEON;
            return count;
        };
        while (outside() < n) {
            qv::Hero* h = mng->SpawnHero();
            if (!h) break;
            h->v3AnchoredPos({qv::Random::Range(0.0f, mng->v2DungeonPos.x - 50), h->v3AnchoredPos().y});
        }
        mng->fSpawnTime = 1e9f;
    }

    std::filesystem::path dir;
    qv::GameMain* game = nullptr;
};

/// The busy market of the frame bars: six kiosks with goods on sale, and the dungeon and the street filled
/// by Fill (30 expedition cards and 200 heroes outside).
struct BusyMarket : Market {
    explicit BusyMarket(qv::RenderBackend backend = qv::RenderBackend::None, const std::string& name = "busy",
                        bool inMemory = false)
        : Market(backend, name, inMemory) {
        OpenKiosksWithOneOnSale();
        mng = game->CHeroMng;
        dungeon = game->CDungeonMng;
    }
    /// Tops the dungeon up to `cards` full cards and the street to `street` heroes outside it.
    void Fill(std::size_t cards, std::size_t street) {
        if (!mng || !dungeon) return;
        while (dungeon->aListItemDungeons.size() < cards || !dungeon->listItemDungeon->CheckFullMember()) {
            qv::Hero* h = mng->SpawnHero();
            if (!h) break;
            h->nLv = qv::Random::Range(1, 60);
            h->DungeonAdmission();
        }
        FillStreet(street);
    }
    qv::HeroMng* mng = nullptr;
    qv::DungeonMng* dungeon = nullptr;
};

}  // namespace qvbench
