// A selling kiosk's menu: the closed panel with its open price, opening, the upgrade dispatch, bargain sales.
#pragma once
#include "market/BaseMenu.h"

namespace qv {

class Kiosks : public BaseMenu {
public:
    static constexpr const char* kTemplate = "Prefab/Kiosk/KioskMenu";
    /// The first kiosk opens for this much gold whatever its products cost.
    static constexpr std::int64_t kFirstKioskCost = 5000;

    /// The panel shown while the kiosk is closed ("NotYet").
    Node* objNotYet = nullptr;
    Image* imgMerchandise = nullptr;

    /// Builds a kiosk menu from its template as "Kiosk<id>" under `parent`; null when it is missing.
    static Kiosks* AttachTo(Node* parent, std::int32_t nKioskID);

    bool Create(GameMain* main, std::int32_t nKioskID, KioskView* view) override;
    /// The kiosk record's limits beyond its members' own.
    static void CheckRecord(SaveData& r, RecordFaults& faults);
    bool CheckedOpen() override;
    void Upgrade(const std::vector<std::int32_t>& nUpgradeValue) override;
    /// A bargain sale started or ended: recipe rows and the quick slot show their prices again.
    void SetBargainSale();
    /// The open button: pays the price and opens the kiosk.
    void OpenKioskOnClick();
    void OnButtonCustume();
    void Update(float dt) override;
};

/// The price of opening kiosk `nKioskID` whose first product costs `firstBuyPrice`.
BigInt OpenCost(std::int32_t nKioskID, const BigInt& firstBuyPrice);

}  // namespace qv
