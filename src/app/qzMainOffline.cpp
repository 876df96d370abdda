// qzMain: offline play with the last good content.
//
// Whenever the master, level and statement tables of a language have all loaded, their texts are
// kept on the device. A later start whose tables cannot be loaded still shows the failure message
// and its retry, and under them a second button that starts with the kept tables: the content is
// read from them exactly as from the network. Records made meanwhile wait in the outbox.
#include "app/qzMain.h"

#include "content/CsvTable.h"
#include "content/qzContentLoader.h"
#include "runtime/Runtime.h"
#include "state/qzAppState.h"
#include "ui/qzUtils.h"

namespace qz {

namespace {

constexpr const char* kOfflineLabel = "Play offline";

} // namespace

void qzMain::keepLoadedTables()
{
    std::optional<KeptTables> tables = m_loader->arrivedTables(m_appState->currentLang);
    if (!tables)
        return; // not a load of all three from the network
    std::string why = qzKeptTables::keep(m_rt.storage, *tables);
    if (!why.empty())
        logC("The tables are not kept for offline play: " + why + ".");
}

bool qzMain::hasKeptTables() const
{
    return m_appState
        && (qzKeptTables::exists(m_rt.storage, m_appState->currentLang) || qzKeptTables::exists(m_rt.storage, m_appState->defaultLang));
}

void qzMain::startOffline()
{
    std::optional<KeptTables> kept = qzKeptTables::read(m_rt.storage, m_appState->currentLang);
    if (!kept)
        kept = qzKeptTables::read(m_rt.storage, m_appState->defaultLang);
    if (!kept) {
        logC("The kept tables cannot be read; loading from the network again.");
        m_loader->getData();
        return;
    }
    if (kept->language != m_appState->currentLang) {
        // The content was kept in the language it fell back to; its toolbox is that language's.
        m_appState->currentLang = kept->language;
        m_appState->reorganise();
    }
    m_loader->loadKeptTables(std::move(*kept));
}

std::string qzMain::offlineButtonLabel() const
{
    std::string label = getAppText("b offline");
    if (label != kMissingText && !label.empty())
        return label;
    // The master table has not arrived in this run: its kept copy names the label.
    const std::string& lang = m_appState->currentLang;
    std::optional<KeptTables> kept = qzKeptTables::read(m_rt.storage, lang);
    if (!kept)
        kept = qzKeptTables::read(m_rt.storage, m_appState->defaultLang);
    if (kept) {
        Table master = readTable(kept->master);
        MasterChoice choice = chooseMasterRow(master, m_settings.bundleId, kept->language, m_appState->USER_VARIATOR);
        if (choice.found) {
            qzContent keptContent;
            keptContent.applyMasterRow(master, choice.row);
            std::string text = keptContent.appText("b offline");
            if (text != kMissingText && !text.empty())
                return isRightToLeftLanguage(kept->language) ? qzUtils::toRTL(text) : text;
        }
    }
    return kOfflineLabel;
}

} // namespace qz
