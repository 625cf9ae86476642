/*
 * Picks a map's row out of a fixed table by a word in its MAP value and fills a WarDB's airfield
 * and bridge tables from that map's data file. LoadMapTables runs a MapDataReader over the file,
 * closes both tables with a default row, then applies the Guadal runway change. The reader goes
 * line by line: the current section decides how a line is parsed, and two counters serve as next
 * index and as the totals checked at the end. Airfield names and expected counts come from the
 * built-in table, coordinates from the file.
 */
#include "qarn/world/MapTables.h"

#include "qarn/world/WarDB.h"
#include "qarn/world/WorldStops.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Airfield names in table order.
const char* const kSmolenskAirfields[] = {
    "Pervoe", "Katni", "Kurino", "Ostrovno", "Yermolovichi", "Vorony", "Bogushevsk", "Mogilev", "Baran",
    "Yanovichi", "Dubrovno", "Ponizovie", "Temnyu Les", "Rudnya", "Babni", "Mstislavl", "Pechersk",
    "Smolensk", "Lysovka", "Pochinok",
};
const char* const kMoscowAirfields[] = {
    "Rzhev", "Koptevo", "Karmanovo", "Vyazma", "Isakovo", "Gzhatsk", "Volokolamsk", "Ostashovo", "Uvarovka",
    "Ugra", "Iznoski", "Yukhnov", "Medyn W.", "Vereya", "Medyn E.", "Detchino", "Kubinka", "Balabanovo",
    "Naro-Fominsk", "Istra",
};
const char* const kLvovAirfields[] = {
    "Bzhoruv", "Mihalovtse", "Holmets", "Bolehov", "Shyrec",
};
const char* const kArdennesAirfields[] = {
    "Metzbroek", "Eindhoven", "Margerotte", "Asth", "Bonn-Hangelan", "Merzhausen", "Frankfurt", "Meinz",
};
const char* const kNormandyAirfields[] = {
    "A1", "B1", "Carpiquet", "St_Gatien", "Le_Havre", "Saint_Romain", "Bernay", "Argentan", "Saint_Paul",
    "Maupertus",
};
const char* const kHawaiiAirfields[] = {
    "A1", "A2", "A3", "A4", "A5", "A6", "A7",
};
// "AF1" also stands in the lists of Guadal, Palau, Marianas, Iwo and Okinawa, so an airfield name
// identifies a field only together with its map.
const char* const kWakeAirfields[] = {
    "AF1", "AF2",
};
const char* const kMidwayAirfields[] = {
    "Midway",
};
const char* const kNewGuineaAirfields[] = {
    "Old", "New", "DOB3", "DOB1", "DOB2", "Unnamed", "Fighter", "DOB4", "Moresby", "Wedau", "Sagari",
    "Garuahi", "Soputa", "POP3",
};
const char* const kGuadalAirfields[] = {
    "AF1",
};
const char* const kTarawaAirfields[] = {
    "Tarawa",
};
const char* const kPalauAirfields[] = {
    "AF1",
};
const char* const kMarianasAirfields[] = {
    "AF1", "AF2", "AF3", "AF4", "AF5", "AF6", "AF7", "AF8", "AF9",
};
const char* const kIwoAirfields[] = {
    "AF1", "AF2",
};
const char* const kOkinawaAirfields[] = {
    "AF1", "AF2", "AF3", "AF4", "AF5", "AF6",
};
const char* const kJapan1Airfields[] = {
    "Can-No-Su", "Ashiya", "Myakonojo", "Chiran", "Bansei", "Omura",
};
const char* const kLeningradAirfields[] = {
    "Nummela", "Malmi", "Hyvinkaa", "Kotka", "Utti", "Lappeenranta", "Tienhaara", "Kaukjarvi", "Kolkkala",
    "Heinjoki", "Paakola", "Humalainen", "Sakkola", "Petajarvi", "Kilpasilta", "Jappila", "Suulajarvi",
    "Hepoharju", "Gorskaya", "Levashovo", "Agalatovo", "Pargolovo", "Udelnaia", "Murino", "Komendantskiy",
    "Piskarevka", "Porohovyie", "Pavlovo", "Vsevolozhsk", "Manushkino", "Kirovsk", "Moriye", "Pushkin",
    "Kolpino", "Tosno", "Siverskaya", "Kurtna", "Rahkla", "Rakvere", "Triigi", "Tallin", "Lavansaari",
    "Seiskari", "Krasnaia Gorka", "Borki", "Kronshtadt",
};
// Names repeat here: "Ivalo", "Ura_Guba" and "Olenogorsk" stand twice and "Vayenga" three times. A
// field is therefore matched to its data line by position, and the name after the numbers only
// confirms it.
const char* const kMurmanskAirfields[] = {
    "Kirkenes", "Petsamo", "Nikel", "Ivalo", "Ivalo", "Timovka", "Ura_Guba", "Vayenga", "Vayenga", "Vayenga",
    "Murmashi", "Loparskaya", "Olenogorsk", "Olenogorsk", "Monchegorsk", "Ura_Guba", "Stariy_Kildin",
    "Taybola",
};
const char* const kBalatonAirfields[] = {
    "Koszeg", "Szombathely", "Donja_Dubrava", "Tapolca", "Szany", "Gyor", "Babolna", "Szekesfehervar",
    "Varpalota", "Veszprem", "Siofok", "Kazsok",
};
const char* const kStalingradAirfields[] = {
    "Kletskaya", "Log", "Kachalino", "Osinovskiy", "Stepnoy", "Ilmen", "Oktyabrskiy", "Plodovitoe",
    "Ivanovka", "Pitomnik", "Gumrak", "Novonikolskoe", "Krasnyy Oktyabr", "Znamensk", "Vyazovka",
    "Malyye Derbety", "Katrichev", "Khomichev", "Leninsk", "Volzhskiy",
};
const char* const kKurskAirfields[] = {
    "Sinezerki", "Orel N.", "Orel", "Kromy", "Dmitrovsk-Orlovskiy", "Brasovo", "Pervoavgustovskiy", "Yatseno",
    "Tagino", "Verkhovie", "Troitskoe", "Krutoe", "Korotish", "Ognevka", "Kamenka", "Somovo", "Telegino",
    "Kostino", "Kursk E.", "Stanovoe", "Kursk W.", "Gustomoiy", "Orel S.",
};
const char* const kProkhorovkaAirfields[] = {
    "Proletarskiy", "Oboyan", "Streletskoe", "Belgorod", "Ivica", "Podolhi", "Beliy Kolodec", "Solintsevo",
    "Gubkin",
};
const char* const kKubanAirfields[] = {
    "Glazovka", "Taman", "Dzhiginka", "Anapskaya W.", "Rayevskaya", "Myskhako", "Anapskaya E.", "Krymsk",
    "Kabardinka", "Anastasiyevskaya", "Petrovskaya", "Krasnoarmeyskaya S.", "Krasnoarmeyskaya N.",
    "Arhipo-Osipovka", "Akhtyrskiy", "Mingrelskaya", "Fedorovskaya", "Andreevskaya", "Kalininskaya",
    "Novomyshastovskaya", "Novotitarovskaya", "Staromyshastovskaya W.", "Staromyshastovskaya E.", "Korenovsk",
    "Dinskaya", "Krasnodar", "Vasuki", "Enem N.", "Enem S.", "Starokorsunskaya", "Vochepshiy", "Martanskaya",
    "Ryazanskaya", "Goryachiy Klyuch", "Tuapse", "Khadyzhensk", "Kholmskaya",
};
const char* const kCrimeaAirfields[] = {
    "Yevpatoriya", "Koloski", "Dozornoye", "Razdolnoe", "Ogorodnoye W.", "Ogorodnoye E.", "Saki", "Vilino",
    "Sevastopol S.", "Sevastopol N.", "Kuybyshevo", "Simferopol S.", "Simferopol N.", "Vinogradovo",
    "Gvardeyskoye", "Oktyabrskoye", "Rovnoe W.", "Rovnoe C.", "Rovnoe E.", "Krasnogvardeyskoye", "Dzhankoy",
    "Azovskoye", "Azovskoye N.", "Nizhnegorskiy", "Sovetskiy", "Kirovskoe", "Lenino", "Bagerovo", "Kerch",
    "Taman",
};
const char* const kBerlinAirfields[] = {
    "Strzelce Krajenskie", "Miedzyrzecz", "Sulechow", "Swiebodzin", "Landsherg", "Sulecin", "Neudamm",
    "Eisenhuettenstadt", "Frankfurt an der Oder", "Fuerstenwalde E.", "Fuerstenwalde", "Fuerstenwalde W.",
    "Koenigs Wusterhausen N.", "Koenigs Wusterhausen S.", "Schonefeld S.", "Schonefeld N.", "Bernau",
    "Berlin N.", "Berlin S.", "Gatow", "Sperenberg E.", "Sperenberg W.", "Ludwigsfelde", "Luckenwalde",
    "Eberswalde-Finow", "Oranienburg", "Nauen",
};
// The multiplayer maps' airfields have no names.
const char* const kUnnamedAirfields[] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
};

// The counts are kept by hand, because the name arrays are stored as plain pointers and lose their
// length. A count above its array's length would read past the end, so array, count and data file
// have to change together. The row order matters too, since FindMapRow takes the first match. The
// Net rows share one array, of which NetIslands uses the first 12 entries.
const MapTableRow kMaps[] = {
    {"Smolensk", "Smolensk", kSmolenskAirfields, 20, 202},
    {"Moscow", "Moscow", kMoscowAirfields, 20, 192},
    {"Lviv", "Lvov", kLvovAirfields, 5, 515},
    {"Ardennes", "Ardennes", kArdennesAirfields, 8, 0},
    {"Normandy", "Normandy", kNormandyAirfields, 10, 0},
    {"Hawaii", "Hawaii", kHawaiiAirfields, 7, 0},
    {"Wake", "Wake", kWakeAirfields, 2, 0},
    {"CoralSea", "CoralSea", nullptr, 0, 0},
    {"Midway", "Midway", kMidwayAirfields, 1, 0},
    {"NewGuinea", "NewGuinea", kNewGuineaAirfields, 14, 0},
    {"Guadal", "Guadal", kGuadalAirfields, 1, 0},
    {"Tarawa", "Tarawa", kTarawaAirfields, 1, 0},
    {"Palau", "Palau", kPalauAirfields, 1, 0},
    {"Marianas", "Marianas", kMarianasAirfields, 9, 0},
    {"Iwo", "Iwo", kIwoAirfields, 2, 0},
    {"Chichi", "Chichi", nullptr, 0, 0},
    {"Okinawa", "Okinawa", kOkinawaAirfields, 6, 0},
    {"Japan1", "Japan1", kJapan1Airfields, 6, 0},
    {"FinsGulf", "Leningrad", kLeningradAirfields, 46, 0},
    {"murmansk", "Murmansk", kMurmanskAirfields, 18, 0},
    {"Balaton", "Balaton", kBalatonAirfields, 12, 795},
    {"Stgrad", "Stalingrad", kStalingradAirfields, 20, 174},
    {"Kursk", "Kursk", kKurskAirfields, 23, 193},
    {"Prokhorovka", "Prokhorovka", kProkhorovkaAirfields, 9, 57},
    {"Kuban", "Kuban", kKubanAirfields, 37, 85},
    {"Crimea", "Crimea", kCrimeaAirfields, 30, 149},
    {"Berlin", "Berlin", kBerlinAirfields, 27, 164},
    {"Net1", "", kUnnamedAirfields, 16, 11},
    {"Net2", "", kUnnamedAirfields, 16, 24},
    {"NetIslands", "", kUnnamedAirfields, 12, -1},
};

// Guadal's runway takes off from its other end from this date on.
const CampaignDate kGuadalSecondRunway = 21001;

// Turns the -1 of a map without a bridge table into 0, so that the result can serve as a loop
// bound and as a table index.
int32_t ExpectedBridges(const MapTableRow& row) { return row.bridgeCount < 0 ? 0 : row.bridgeCount; }

// Strips blanks and tabs at both ends and keeps those inside, which names such as "Orel N." need.
// For "  Orel N. " first is 2 and last is 8, giving 7 characters. Text of blanks alone gives an
// empty string.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Good for one Read: the section and the counters start fresh with the object and Read does not
// reset them.
class MapDataReader {
public:
    MapDataReader(const MapTableRow& row, WarDB& world) : row_(row), world_(world), path_(MapDataPath(row)) {}

    void Read() {
        std::FILE* file = OpenStateFileOrStop(path_.c_str());
        if (!file) {
            LogFormat("Error - can't open %s\n", path_.c_str());
            FatalError();
        }
        std::string line;
        while (ReadLine(file, line)) {
            // The trimmed copy is what gets parsed, so headers and rows may be indented. The raw
            // line is kept beside it for the error message.
            const std::string text = Trimmed(WithoutLineEnd(line.c_str()));
            if (text.empty() || text[0] == ';') continue;
            // A header only switches the section. If one comes a second time, its rows are counted
            // on from where the earlier ones stopped.
            if (text == "[Airfields]") {
                section_ = Section::Airfields;
            } else if (text == "[Bridges]") {
                section_ = Section::Bridges;
            } else if (section_ == Section::Airfields) {
                AddAirfield(text, line);
            } else if (section_ == Section::Bridges) {
                AddBridge(text, line);
            } else {
                // Reached by text that stands before the first section header.
                Refuse(line);
            }
        }
        std::fclose(file);
        // The totals are compared only after the whole file is read, so the message can give the
        // full number found, whether too few or too many.
        CheckCount("airfields", airfields_, row_.airfieldCount);
        CheckCount("bridges", bridges_, ExpectedBridges(row_));
    }

private:
    enum class Section { None, Airfields, Bridges };

    // Marked noreturn because the callers go straight on to use the values they parsed, with no
    // return of their own after a refusal.
    [[noreturn]] void Refuse(const std::string& line) {
        LogFormat("Can't parse map data line in %s:\n", path_.c_str());
        LogText(QuotedLine(line).c_str());
        FatalError();
    }

    void CheckCount(const char* what, int32_t found, int32_t expected) {
        if (found == expected) return;
        LogFormat("Map data %s: %d %s, %d expected\n", path_.c_str(), found, what, expected);
        FatalError();
    }

    // A row at x 0 would end its table early.
    void AddAirfield(const std::string& text, const std::string& line) {
        TextScanner s(text.c_str());
        AirfieldRow row;
        // All four numbers are required and are read in file order, which leaves the scanner at
        // the optional name for Rest below.
        if (!s.Real(row.End1X) || !s.Real(row.End1Y) || !s.Real(row.End2X) || !s.Real(row.End2Y) || row.End2X == 0.0) {
            Refuse(line);
        }
        // Rows beyond the expected count are counted but not stored, which keeps the index inside
        // the name array. With six airfield lines for Lviv, rows 0 to 4 are filled, the sixth only
        // raises the counter, and CheckCount reports 6 found and 5 expected.
        if (airfields_ < row_.airfieldCount) {
            const char* name = row_.airfieldNames[airfields_];
            const std::string given = Trimmed(s.Rest());
            // The comparison is exact, including case, dots and underscores. A line without a name
            // is accepted and takes the built-in one.
            if (!given.empty() && given != name) {
                LogFormat("Map data %s: airfield %d is %s, %s expected\n", path_.c_str(), static_cast<int>(airfields_ + 1),
                          given.c_str(), name);
                FatalError();
            }
            row.Name = name;
            world_.AirfieldTable[airfields_] = row;
        }
        ++airfields_;
    }

    void AddBridge(const std::string& text, const std::string& line) {
        TextScanner s(text.c_str());
        std::string name;
        double x = 0.0, y = 0.0;
        // As with airfields, x 0 is refused because it would end the table early; y may be 0.
        if (!s.Word(name, WarDB::kMaxBridgeName) || !s.Real(x) || !s.Real(y) || x == 0.0) Refuse(line);
        if (bridges_ < ExpectedBridges(row_)) {
            std::strcpy(world_.BridgeNames[bridges_], name.c_str());
            // The row is built from the world's own copy of the name, not from the local string,
            // which is gone when this call ends.
            world_.BridgeTable[bridges_] = BridgeRow{world_.BridgeNames[bridges_], x, y};
        }
        ++bridges_;
    }

    const MapTableRow& row_;
    WarDB& world_;
    const std::string path_;
    Section section_ = Section::None;
    // Both counters include rows that were too many to store.
    int32_t airfields_ = 0;
    int32_t bridges_ = 0;
};

}  // namespace

// The search is case-sensitive and finds the word anywhere in the value, so "murmansk" has to
// appear in lower case. mapFile must not be null. The result points into the constant table and
// stays valid for the whole run.
const MapTableRow* FindMapRow(const char* mapFile) {
    for (const MapTableRow& row : kMaps) {
        if (std::strstr(mapFile, row.word)) return &row;
    }
    return nullptr;
}

// Uses the search word, not the map's name: the Leningrad row leads to "Qarn\Maps\FinsGulf.dat".
std::string MapDataPath(const MapTableRow& row) { return std::string("Qarn\\Maps\\") + row.word + ".dat"; }

void LoadMapTables(const MapTableRow& row, CampaignDate date, WarDB& world) {
    const int32_t bridges = ExpectedBridges(row);
    if (row.airfieldCount > 0 || bridges > 0) MapDataReader(row, world).Read();
    // The end rows go right behind the last data row, so each table needs one slot more than its
    // largest map: 47 airfields for Leningrad's 46 and 796 bridges for Balaton's 795. For a map
    // without rows they land at index 0, which makes its tables empty whatever an earlier load
    // left there.
    world.AirfieldTable[row.airfieldCount] = AirfieldRow();
    world.BridgeTable[bridges] = BridgeRow();
    // Has to follow the read, since it swaps what was just loaded. Each load of Guadal starts
    // again from the file's order, so repeated calls do not turn the runway back. The start date
    // itself already counts as swapped.
    if (std::strcmp(row.word, "Guadal") == 0 && date >= kGuadalSecondRunway) {
        for (int32_t i = 0; i < row.airfieldCount; ++i) {
            AirfieldRow& a = world.AirfieldTable[i];
            std::swap(a.End1X, a.End2X);
            std::swap(a.End1Y, a.End2Y);
        }
    }
}
