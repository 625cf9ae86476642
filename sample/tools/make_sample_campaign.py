#!/usr/bin/env python3
"""Writes the sample European campaign of sim/: the simulator's folder as
Qarn sees it, for a German fighter pilot ("Qarn De 2") on the Prokhorovka
map in July 1943.

The front runs north to south between x = 45 km and x = 70 km: five German
towns in the west, five Soviet towns in the east (the war database gives
each 10 points and the first schedule day 50, so the first five are
German). Four German and five Soviet airfields, 57 bridges along two rivers,
and on each side columns, armour, a train, anti-aircraft guns at the
airfields, an artillery position (a cluster of ten guns) and a depot (ten
trucks), parked aircraft, houses, and on the front file trucks near the
front and two static cameras.

Beside it a Pacific campaign for a US Navy fighter pilot ("Qarn UN 1") on
the Midway map in June 1942: a carrier pilot of the Lexington, whose fleet
steams north of Midway; a Japanese carrier fleet far to the north-west; the
atoll's one airfield; three sorties on 4 June, one on 5 and 7 June, then the
war's end.

Every file is our own, written from the formats the readers take.
Run from the sample folder: python3 tools/make_sample_campaign.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim")


def write(name, lines):
    path = os.path.join(ROOT, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write("".join(line + "\n" for line in lines))


# Towns in the war database's order: the German ones first.
TOWNS = [
    ("Belgorod", 30000, 20000, 2),
    ("Tomarovka", 25000, 55000, 1),
    ("Borisovka", 12000, 40000, 1),
    ("Yakovlevo", 42000, 62000, 0),
    ("Pokrovka", 35000, 85000, 0),
    ("Prokhorovka", 80000, 70000, 1),
    ("Oboyan", 55000, 105000, 2),
    ("Korocha", 90000, 25000, 1),
    ("Gostischevo", 70000, 45000, 0),
    ("Stariy_Oskol", 115000, 60000, 2),
]

# The map's nine airfields in the order of its built-in names.
AIRFIELDS = [
    ("Proletarskiy", 85000, 85000, 87000, 85000),
    ("Oboyan", 60000, 100000, 62000, 100000),
    ("Streletskoe", 28000, 30000, 30000, 30000),
    ("Belgorod", 20000, 20000, 22000, 20000),
    ("Ivica", 100000, 45000, 102000, 45000),
    ("Podolhi", 20000, 60000, 22000, 60000),
    ("Beliy Kolodec", 110000, 75000, 112000, 75000),
    ("Solintsevo", 40000, 75000, 42000, 75000),
    ("Gubkin", 120000, 30000, 122000, 30000),
]
GERMAN_FIELDS = [(21000, 20000), (29000, 30000), (21000, 60000), (41000, 75000)]
SOVIET_FIELDS = [(86000, 85000), (61000, 100000), (101000, 45000), (111000, 75000), (121000, 30000)]


def conf_ini():
    write("conf.ini", [
        "[Qarn]",
        "eventlog=eventlog.lst",
        "MissionDistance=60",
        "GroundIntensity=Medium",
        "AirIntensity=Medium",
        "RandomFlights=2",
        "MaxFLAK=10",
        "CampaignAI=Normal",
    ])


def nation_file():
    write("Qarn/confDe.ini", [
        "Schmidt,Hans,Dresden,1919",
        "III_JG5_2",
        "dir=Missions\\campaign\\de\\qarn_b_Sample\\",
        "lang=English",
        "inst=false",
        "Prokhorovka1 BF_109G6",
        "Prokhorovka2 BF_109G6",
    ])


OPERATIONS = [
    # Soviet towns: the Luftwaffe attacks.
    "oDeAttackSoft - VVS 4F LW 4Y 2F",
    "oDeBombSoft - VVS 4F LW 4B 4Y",
    "oDeBombTown - VVS 4F LW 6B 4Y",
    "oDeBombTown - VVS 2F 4F LW 4B 4B 4Y",
    "oDeFreeHunt - VVS 4F LW 4Y",
    "oDeReconEscort - VVS 4F LW 1R 2Y",
    "oDeAttackAF - VVS 4F LW 4Y",
    "oDeBombAF - VVS 4F LW 4B 4Y",
    "oDeBombBridge - VVS 4F LW 4dB 4Y",
    "oDeBombArmor - VVS 4F LW 4B 4Y",
    "oDeAttackCluster - VVS 4F LW 4Y 2F",
    "oDeBombCluster - VVS 4F LW 4B 4Y",
    # German towns: the Soviets attack, the Luftwaffe defends.
    "oDeDefendSoft - VVS 4A 2F LW 4Y",
    "oDePatrolSoft - VVS 4B 4F LW 4Y",
    "oDePatrolTown - VVS 6B 4F LW 4Y",
    "oDePatrolArmor - VVS 4B 2F LW 4Y",
    "oDeDefendAF - VVS 4A 2F LW 4Y",
    "oDePatrolAF - VVS 4B 2F LW 4Y",
    "oDePatrolBridge - VVS 4B 2F LW 4Y",
    "oDePatrol - VVS 4F LW 4Y",
    "oDeReconIntercept - VVS 1R 2F LW 4Y",
    "oDeDefendCluster - VVS 4A 2F LW 4Y",
    "oDePatrolCluster - VVS 4B 2F LW 4Y",
    "oDeScramble - VVS 6A 4F LW 4Y",
    # The squadron's transfer to another airfield.
    "oDeFTransfer - VVS 2F LW 4Y",
    # A line for another date: not read in July 1943.
    "oDePatrol 30801:30831 VVS 8F LW 4Y",
]


# The campaigns of the career: the July battle, then the August fighting on
# the same map (its database takes the July one's map missions).
SCHEDULES = {
    "Prokhorovka1": ("Prokhorovka", ["30705 50 2", "30706 0 2", "30707 0 2", "30708 -5 1", "30710 5 2",
                                     "30712 0 2"]),
    "Prokhorovka2": ("Prokhorovka:Prokhorovka1", ["30803 40 2", "30804 0 2", "30806 -5 2", "30808 0 2"]),
}


def war_database(name):
    header, schedule = SCHEDULES[name]
    lines = [header, "[Towns]"]
    lines += ["10 %s" % town for town, _, _, _ in TOWNS]
    lines += ["[Schedule]"] + schedule
    lines += [
        "[OOB]",
        "=I_JG5_2= =II_JG5_2= =III_JG5_2= =Stab_JG52= =I_KG1= =II_KG1= =I_KG3= =II_KG3= =I_KG51a= "
        "=5GvIAP= =40GvIAP= =88GvIAP= =8GvShAP= =175ShAP= =34BAP=",
        "[Squadrons]",
        "I_JG5_2 BF_109G6",
        "skin: jg52_summer.bmp jg52_winter.bmp",
        "II_JG5_2 FW_190A5",
        "III_JG5_2 BF_109G6",
        "skin: jg52_summer.bmp jg52_winter.bmp",
        "Stab_JG52 BF_109G6",
        "I_KG1 JU_87D3",
        "II_KG1 JU_87D3",
        "I_KG3 HE_111H6",
        "II_KG3 HE_111H6",
        "I_KG51a JU_88A4",
        "5GvIAP LA_5",
        "skin: la5_guards.bmp",
        "40GvIAP YAK_1B",
        "88GvIAP LA_5",
        "8GvShAP UX_7Type3M",
        "175ShAP UX_7Type3M",
        "34BAP PE_2SERIES110",
        "[Planes]",
        "30 BF_109G6 bf109g6_summer.bmp bf109g6_winter.bmp",
        "20 FW_190A5",
        "25 JU_87D3",
        "15 HE_111H6",
        "6 JU_88A4",
        "30 LA_5",
        "25 YAK_1B",
        "30 UX_7Type3M",
        "12 PE_2SERIES110",
        "[Skill]",
        "Blue:A20,V40,N30",
        "Red:A10,V30,N40",
        "[Aces]",
        "LA_5 LA_5 5GvIAP Lavrov",
        "skin: lavrov.bmp",
        "[Links]",
        "oDeAttackSoft oDeBombTown 1 oDePatrol 0",
        "oDePatrol oDeFreeHunt 0 oDePatrolTown 1",
        "[Operations]",
    ]
    lines += OPERATIONS
    write("Qarn/%s.DB" % name, lines)


def map_data():
    lines = ["; The sample map's runways (the built-in names' order) and bridges.", "[Airfields]"]
    lines += ["%d %d %d %d %s" % (x1, y1, x2, y2, name) for name, x1, y1, x2, y2 in AIRFIELDS]
    lines.append("[Bridges]")
    # Two rivers: one across the German rear (y = 35 km), one across the
    # Soviet rear (y = 55 km); 28 and 29 bridges.
    for n in range(57):
        if n < 28:
            x, y = 5000 + 2000 * n, 35000 + (n % 3) * 500
        else:
            x, y = 62000 + 2000 * (n - 28), 55000 + (n % 3) * 500
        lines.append("Bridge%d %d %d" % (n + 1, x, y))
    write("Qarn/Maps/Prokhorovka.dat", lines)


def places():
    write("Qarn/Places/Prokhorovka.dat", ["%s %d %d %d" % t for t in TOWNS])
    write("Qarn/TownNames.dat", ["Stariy_Oskol Stary Oskol"])


def road(points, speed=5.0):
    return ["  %.2f %.2f 120.00 0 2 %.2f" % (x, y, speed) for x, y in points]


def static_line(name, cls, side, x, y, heading=0.0):
    return "  %s %s %d %.2f %.2f %.2f 0.0" % (name, cls, side, x, y, heading)


def cluster(prefix, cls, side, cx, cy, count=10):
    out = []
    for i in range(count):
        out.append(static_line("%s%d" % (prefix, i), cls, side, cx + 150 * (i % 4), cy + 150 * (i // 4), 90.0))
    return out


def airfield_guns(prefix, heavy, light, side, fields):
    out = []
    for n, (x, y) in enumerate(fields):
        out.append(static_line("%sH%d" % (prefix, n), heavy, side, x + 600, y + 700))
        out.append(static_line("%sL%d" % (prefix, n), light, side, x - 500, y - 600))
    return out


def side_file(file_name, side):
    german = side == 2
    if german:
        wing, plane_way = "I_JG5_200", [("TAKEOFF", 21000, 20000), ("NORMFLY", 40000, 40000)]
        chiefs = [
            ("Col1", "Vehicles.ColumnSupply", [(15000, 30000), (24000, 52000)]),
            ("Col2", "Vehicles.ColumnFuel", [(20000, 25000), (40000, 60000)]),
            ("Arm1", "Armor.ArmorTiger", [(30000, 50000), (44000, 65000)]),
            ("Train1", "Trains.TrainCargo", [(10000, 40000), (28000, 21000)]),
        ]
        statics = airfield_guns("G", "vehicles.artillery.Artillery$Flak18_88mm",
                                "vehicles.artillery.Artillery$Flak30_20mm", 2, GERMAN_FIELDS)
        statics += cluster("Depot", "vehicles.stationary.Stationary$OpelBlitz", 2, 24000, 48000)
        statics += cluster("Arty", "vehicles.artillery.Artillery$Howitzer150", 2, 38000, 80000)
        statics += [
            static_line("Parked1", "vehicles.planes.Plane$BF_109G6", 2, 21500, 20400, 90.0),
            static_line("Parked2", "vehicles.planes.Plane$BF_109G6", 2, 21700, 20400, 90.0),
            static_line("Truck1", "vehicles.stationary.Stationary$OpelBlitz", 2, 33000, 22000),
        ]
        houses = [(31000, 21000), (26000, 56000), (13000, 41000)]
    else:
        wing, plane_way = "5GvIAP00", [("TAKEOFF", 86000, 85000), ("NORMFLY", 70000, 70000)]
        chiefs = [
            ("Col1", "Vehicles.ColumnSupply", [(95000, 70000), (81000, 69000)]),
            ("Col2", "Vehicles.ColumnFuel", [(85000, 30000), (71000, 46000)]),
            ("Arm1", "Armor.ArmorT34", [(100000, 60000), (79000, 71000)]),
            ("Train1", "Trains.TrainCargo", [(115000, 59000), (91000, 26000)]),
        ]
        statics = airfield_guns("R", "vehicles.artillery.Artillery$Zenit85mm_1939",
                                "vehicles.artillery.Artillery$Zenit25mm_1940", 1, SOVIET_FIELDS)
        statics += cluster("Arty", "vehicles.artillery.Artillery$ML20", 1, 71000, 46500)
        statics += cluster("Depot", "vehicles.stationary.Stationary$ZIS5", 1, 81000, 71500)
        statics += [
            static_line("Parked1", "vehicles.planes.Plane$LA_5", 1, 86500, 85400, 270.0),
            static_line("Parked2", "vehicles.planes.Plane$LA_5", 1, 86700, 85400, 270.0),
            # An isolated campfire: a paradrop zone.
            static_line("Fire1", "vehicles.stationary.Campfire$CampfireAirfield", 1, 100000, 105000),
        ]
        houses = [(80500, 70500), (56000, 104000), (90500, 25500)]
    lines = ["[MAIN]", "  MAP Prokhorovka/load.ini", "  TIME 12.0", "  CloudType 0", "  CloudHeight 1500.0",
             "[Wing]", "  " + wing, "[%s]" % wing, "  Planes 2", "  Skill 2", "  Class air.BF_109G6",
             "[%s_Way]" % wing]
    lines += ["  %s %.2f %.2f 500.00 300.00" % p for p in plane_way]
    lines.append("[Chiefs]")
    lines += ["  %s %s %d" % (name, cls, side) for name, cls, _ in chiefs]
    for name, _, points in chiefs:
        lines.append("[%s_Road]" % name)
        lines += road(points)
    lines.append("[NStationary]")
    lines += statics
    lines.append("[Buildings]")
    lines += ["  %d_bld buildings.House$SmallHouse %d %.2f %.2f 0.00" % (n, side, x, y)
              for n, (x, y) in enumerate(houses)]
    write("Qarn/%s.mis" % file_name, lines)


def front_file():
    lines = ["[MAIN]", "  MAP Prokhorovka/load.ini", "[NStationary]"]
    # Trucks near the front: kept where they stand on their side within
    # 6 km of the front's middle.
    lines += [
        static_line("F1", "vehicles.stationary.Stationary$OpelBlitz", 2, 56000, 62000),
        static_line("F2", "vehicles.stationary.Stationary$ZIS5", 1, 64000, 62000),
        static_line("F3", "vehicles.stationary.Stationary$OpelBlitz", 2, 52000, 50000),
    ]
    lines += ["[Buildings]", "  0_bld buildings.House$Barn 0 60000.00 60000.00 0.00", "[StaticCamera]",
              "  57000 61000 200", "  63000 61000 100"]
    write("Qarn/Prokhorovka1Front.mis", lines)


def names():
    write("Qarn/Germany.dat", ["1 3\tDresden", "1 2\tLeipzig", "2 3\tHamburg", "2 1\tBremen", "3 2\tMunich",
                               "3 1\tAugsburg"])
    people = ["Becker,Karl", "Fischer,Otto", "Weber,Paul", "Wagner,Ernst", "Hoffmann,Kurt", "Schulz,Willi",
              "Koch,Hermann", "Richter,Fritz", "Klein,Erich", "Wolf,Walter", "Neumann,Heinz", "Schwarz,Gerhard",
              "Zimmermann,Rudolf", "Braun,Helmut", "Krueger,Werner", "Hartmann,Georg", "Lange,Josef",
              "Schmitt,Alfred", "Werner,Johann", "Krause,Hans", "Meier,Bruno", "Lehmann,Max", "Huber,Ludwig",
              "Kaiser,Anton"]
    write("Qarn/Germans.dat", ["%d\t%s" % (1 + i % 3, p) for i, p in enumerate(people)])


MESSAGES = [
    ("Qarn:", "Qarn"),
    ("hShortDeF", "%s 194%d: fighter pilot"),
    ("hLongDeF", "A fighter pilot of the Luftwaffe over %s in 194%d"),
    ("hShortDeB", "%s 194%d: bomber pilot"),
    ("hLongDeB", "A bomber pilot of the Luftwaffe over %s in 194%d"),
    ("Prokhorovka", "Prokhorovka"),
    ("Prokhorovka1DeBr", "July 1943: the offensive against the Kursk salient begins (%s)."),
    ("DeSQ1", "You report to %s"),
    ("DeSQ2", "You report to %s"),
    ("DeSQ3", "You report to %s"),
    ("DeCO1", "You take command of the squadron."),
    ("hWthRep", "%s Date: %s. Time %d:%02d. Weather: %s. Clouds at %d m.\\n"),
    ("hROUTE", "Route %d km, altitude %d m.\\n"),
    ("YOURGROUP", "Your group:\\n"),
    ("YOURKILLS", "Your victories:\\n"),
    ("Clear", "clear"), ("Good", "good"), ("Hazy", "hazy"), ("Poor", "poor"), ("Blind", "blind"),
    ("Rain", "rain"), ("Thunderstorm", "thunderstorm"),
    ("Stabsfw.", "Stabsfw."), ("Lt.", "Lt."), ("Oblt.", "Oblt."), ("Hptm.", "Hptm."), ("Maj.", "Maj."),
    ("Obstlt.", "Obstlt."), ("Obst.", "Obst."),
    ("July", "July"), ("August", "August"),
    ("BF_109G6", "Bf 109 G-6"), ("FW_190A5", "Fw 190 A-5"), ("JU_87D3", "Ju 87 D-3"), ("HE_111H6", "He 111 H-6"),
    ("JU_88A4", "Ju 88 A-4"), ("LA_5", "La-5"), ("YAK_1B", "Yak-1b"), ("UX_7Type3M", "Ux-7 type 3M"),
    ("PE_2SERIES110", "Pe-2"),
    ("DeCAS", "Attack the enemy near %s.\\n"),
    ("DeCAP", "Cover our troops near %s.\\n"),
    ("DeEsc", "Escort our bombers to %s.\\n"),
    ("DeSwp", "Sweep the sky over %s.\\n"),
    ("DeEscR", "Escort our reconnaissance aircraft to %s.\\n"),
    ("DeScramSit", "Enemy aircraft approach the airfield. Scramble!\\n"),
    ("DeAColD", "Enemy columns move up near the front. "),
    ("DeBColD", "Our bombers go for the enemy's columns. "),
    ("DeBTownD", "Our bombers strike the town. "),
    ("RuDeAirRD", "Both air forces fight for the sky. "),
    ("DeReconD", "Headquarters needs pictures of the enemy's rear. "),
    ("RuAColD", "Soviet ground attack aircraft go for our columns. "),
    ("RuBColD", "Soviet bombers go for our columns. "),
    ("RuBTownD", "Soviet bombers go for the town. "),
    ("RuReconD", "A Soviet reconnaissance aircraft is expected. "),
    ("logCAP", "Patrol near %s"),
    ("logAttackSoft", "Ground attack near %s"),
    ("logEscortBomb", "Escort of bombers to %s"),
    ("logFreeHunt", "Free hunt near %s"),
    ("logPatrolTown", "Patrol over %s"),
    ("logDefendArmor", "Cover of our armour near %s"),
    ("logAttackAF", "Attack on the airfield near %s"),
    ("logDefendAF", "Cover of the airfield near %s"),
    ("logDefendBridge", "Cover of the bridge near %s"),
    ("logEscortRecon", "Escort of reconnaissance to %s"),
    ("logScramble", "Scramble"),
    ("Belgorod", "Belgorod"), ("Tomarovka", "Tomarovka"), ("Borisovka", "Borisovka"), ("Yakovlevo", "Yakovlevo"),
    ("Pokrovka", "Pokrovka"), ("Oboyan", "Oboyan"), ("Korocha", "Korocha"), ("Gostischevo", "Gostischevo"),
    ("Stary Oskol", "Stary Oskol"),
    ("title", "Documents of"),
    # The turn: the debriefing, the logbook's events, the personnel, the
    # transfer, the links between missions and the situation report.
    ("dbrDeOK", "Mission accomplished."), ("dbrDeOK(Q)", "Mission accomplished: every aircraft came back."),
    ("dbrDeGOOD", "A good mission."), ("dbrDeEXCELLENT", "An excellent mission!"), ("dbrDeBAD", "A bad mission."),
    ("dbrDeBAD(L)", "A black day for the squadron."), ("dbrDeDEAD", "You were killed in action."),
    ("dbrDeCAPTURED", "You were taken prisoner."), ("dbrDeWOUNDED", "You were wounded."),
    ("dbrLOST1", "We lost one aircraft."), ("dbrLOST", "We lost %d aircraft."),
    ("dbrKILL1", "The enemy lost one aircraft."), ("dbrKILL", "The enemy lost %d aircraft."),
    ("RESUPPLIED", "The squadron has its full strength again.\\n"),
    ("DeOUT", "The squadron has no aircraft left.\\n"), ("DeSHORTAGE", "The squadron has %d aircraft left.\\n"),
    ("dbrDeSqEXCELLENT", "The squadron fought excellently.\\n"), ("dbrDeSqGOOD", "The squadron fought well.\\n"),
    ("dbrDeSqOK", "The squadron did its duty.\\n"), ("dbrDeSqBAD", "The squadron fought badly.\\n"),
    ("dbrDeEnemyLost", "The enemy lost in the campaign:\\n"), ("dbrDeWeLost", "We lost %d aircraft.\\n"),
    ("Prokhorovka1DeDb", "The battle for the Kursk salient is over."),
    ("Prokhorovka2DeBr", "August 1943: the Soviet armies go over to the offensive (%s)."),
    ("Prokhorovka2DeDb", "The front has moved west of Belgorod."),
    ("CUR_KILLS", "Your victories in this mission:"), ("TOT_KILLS", "Your victories in the campaign:"),
    ("dbrNplanes", "%d aircraft"), ("dbrNplanesG", "%d aircraft on the ground"), ("dbrNships", "%d ships"),
    ("dbrNtanks", "%d tanks"), ("dbrNguns", "%d guns"), ("dbrNwagons", "%d wagons"), ("dbrNcars", "%d vehicles"),
    ("dbrNbridges", "%d bridges"),
    ("VICTORY", "%s %s: %d victory%s"), ("VICTORIES", "%s %s: %d victories%s"),
    (",KIA", ", killed"), (",MIA", ", missing"), (",WIA", ", wounded"),
    ("KIA", "killed in action"), ("MIA", "missing"), ("WIA", "wounded"),
    ("RuACE_KILLED", "The Soviet ace %s was killed."), ("RuACE_CAPTURED", "The Soviet ace %s was captured."),
    ("RuACE_DOWN", "The Soviet ace %s was shot down."), ("Lavrov", "Lavrov"),
    ("dirN", "north of"), ("dirS", "south of"), ("dirE", "east of"), ("dirW", "west of"),
    ("dirNE", "north-east of"), ("dirNW", "north-west of"), ("dirSE", "south-east of"), ("dirSW", "south-west of"),
    ("dirOver", "over"), ("dirIn", "at"),
    ("logCrashed", "Crashed %s"), ("logBailed", "Baled out %s"), ("logLanded", "Landed"),
    ("logLandedAF", "Landed at %s"), ("logKill", "Shot down a %s %s"),
    ("logTank", "Destroyed a tank %s"), ("logColumn", "Attacked a column %s"),
    ("logArtillery", "Attacked artillery %s"), ("logTrain", "Attacked a train %s"),
    ("logBridge", "Destroyed a bridge %s"), ("logTroops", "Attacked troops %s"), ("logShip", "Hit a ship %s"),
    ("rstKilled", "Killed in action %s"), ("rstMissed", "Missing in action %s"),
    ("rstHospitalize", "Wounded   and in hospital"), ("rstJoined", "Joined the squadron"),
    ("rstReunitedDe", "Returned to the squadron"), ("rstTransferedDe", "Transferred"),
    ("rstPromoted", "Promoted to %s"), ("rstAwarded", "Awarded %s"),
    ("awdD1", "the Iron Cross 2nd class"), ("awdD2", "the Iron Cross 1st class"),
    ("titlePersonnel", "Personnel"),
    ("DeTranRep", "The squadron moves from %s to %s.\\n"), ("logTransfer", "Transfer from %s to %s"),
    ("oDeAttackSoft-s-oDeBombTown", "After the attack near %s our bombers go for %s.\\n"),
    ("oDeAttackSoft-f-oDePatrol", "The enemy came on near %s; cover our lines near %s.\\n"),
    ("oDePatrol-s-oDeFreeHunt", "The sky over %s is ours; now hunt near %s.\\n"),
    ("oDePatrol-f-oDePatrolTown", "The enemy is still over %s; cover %s again.\\n"),
    ("TOWNLIB", "Our troops took %s.\\n"), ("TOWNLOST", "The enemy took %s.\\n"), ("AND", " and "),
    ("YouAreBack", "You are back with the squadron.\\n"), ("Retrn", "The squadron moves on.\\n"),
]


def messages():
    write("Qarn/MessageEn.dat", ["<%s> <%s>" % (key, text) for key, text in MESSAGES])


# --- The Pacific campaign ---------------------------------------------------

# The Midway map's sites as the war database lists them; with 25 points on
# the first day "Sea" is Japanese, the others Allied.
MIDWAY_SITES = ["10 Sea", "20 Sea1", "5 Midway", "30 Sea3"]
MIDWAY_FIELD = (119000, 40000, 121000, 40000)


def pacific_nation_file():
    write("Qarn/confUN.ini", [
        "Smith,John,Boston,1918",
        "USN_VF_3A",
        "dir=Missions\\campaign\\UN\\qarn_n_Sample\\",
        "lang=English",
        "inst=false",
        "Midway1 F4F4",
    ])


def pacific_database():
    write("Qarn/Midway1.DB", [
        "Midway",
        "[Towns]",
    ] + MIDWAY_SITES + [
        "[Schedule]",
        "20604 25 3",
        "20605 0 1",
        "20607 0 1",
        "[OOB]",
        "=USN_VF_3A= =USN_VB_3B=",
        "=IJN_C_Akagi_FS_VB= =USMC_VMF_221z=",
        "[Squadrons]",
        "USN_VF_3A F4F4",
        "skin: blue_3a grey_3a",
        "IJN_C_Akagi_FS A6M2",
        "[Planes]",
        "16 F4F4",
        "12 A6M2 zero_skin",
        "6 SBD3 sbd_summer sbd_winter",
        "8 B5N2",
        "[Skill]",
        "Blue:A20,V40,N30",
        "Red:A10,V30,N40",
        "[Aces]",
        "A6M2 B5N2 IJN_C_Akagi_FS Sakai Saburo",
        "skin: ace_skin",
        "[Links]",
        "oUsReinforce oUsReinforce 1 oUsReinforce 0",
        "[Operations]",
        # The macro of the inherited file is not used here: plain lines.
        "oUsReinforce 20601:21231:AN USN 4N IJN 4F",
        "oUsReinforce 20601:21231:AN USN 4N 2nF IJN 4F 2B",
        # Another service's line: not read for a carrier pilot.
        "oUsReinforce 20601:21231:A USN 4Y IJN 6F",
    ])


def ship_group(name, cls, side, points):
    return (name, cls, side, points)


def pacific_side_file(side):
    if side == 1:
        wing = "USMC_VMF_221z00"
        way = [("TAKEOFF", 119500, 40000), ("NORMFLY", 90000, 90000)]
        chiefs = [
            ship_group("Chief0", "Ships.USSLexingtonCV2", 1, [(70000, 110000), (80000, 120000)]),
            ship_group("Chief1", "Ships.USSFletcherDD445", 1, [(71500, 110500), (81500, 120500)]),
            ship_group("Chief2", "Ships.USSFletcherDD445", 1, [(69000, 109000), (79000, 119000)]),
        ]
        statics = [
            static_line("Aa1", "vehicles.artillery.Artillery$Bofors40mm", 1, 120500, 40600),
            static_line("Aa2", "vehicles.artillery.Artillery$Bofors40mm", 1, 120700, 40600),
            static_line("Aa3", "vehicles.artillery.Artillery$Bofors40mm", 1, 120900, 40600),
            static_line("Tent1", "vehicles.stationary.Stationary$Tent", 1, 120200, 39500),
            static_line("Parked1", "vehicles.planes.Plane$F4F4", 1, 119800, 40300, 90.0) + " us",
        ]
        houses = [(120300, 39300)]
    else:
        wing = "IJN_C_Akagi_FS00"
        way = [("NORMFLY", -20000, 200000), ("NORMFLY", 40000, 150000)]
        chiefs = [
            ship_group("Chief0", "Ships.IJNAkagiCV", 2, [(-40000, 230000), (-30000, 220000)]),
            ship_group("Chief1", "Ships.IJNDDAsashio", 2, [(-38500, 230500), (-28500, 220500)]),
            ship_group("Chief2", "Ships.IJNDDAsashio", 2, [(-41500, 229500), (-31500, 219500)]),
        ]
        statics = []
        houses = []
    lines = ["[MAIN]", "  MAP Midway/load.ini", "  TIME 8.0", "  CloudType 1", "  CloudHeight 1500.0",
             "[Wing]", "  " + wing, "[%s]" % wing, "  Planes 2", "  Skill 2",
             "[%s_Way]" % wing]
    lines += ["  %s %.2f %.2f 500.00 300.00" % p for p in way]
    lines.append("[Chiefs]")
    lines += ["  %s %s %d" % (name, cls, s) for name, cls, s, _ in chiefs]
    for name, _, _, points in chiefs:
        lines.append("[%s_Road]" % name)
        lines += road(points, 8.0)
    lines.append("[NStationary]")
    lines += statics
    lines.append("[Buildings]")
    lines += ["  %d_bld buildings.House$SmallHouse %d %.2f %.2f 0.00" % (n, side, x, y)
              for n, (x, y) in enumerate(houses)]
    write("Qarn/Midway1%s.mis" % ("Red" if side == 1 else "Blue"), lines)


def pacific_map_data():
    write("Qarn/Maps/Midway.dat", ["; The atoll's runway.", "[Airfields]", "%d %d %d %d Midway" % MIDWAY_FIELD,
                                   "[Bridges]"])


def pacific_names():
    # One region: the United States' portraits are those of region 1.
    write("Qarn/USA.dat", ["1 3\tBoston", "1 2\tChicago", "1 3\tDenver", "1 1\tDallas", "1 2\tSeattle"])
    people = ["Brown,James", "Miller,Robert", "Davis,William", "Wilson,Richard", "Moore,Charles", "Taylor,Joseph",
              "Anderson,Thomas", "Thomas,Edward", "Jackson,George", "White,Frank", "Harris,Henry", "Martin,Walter",
              "Thompson,Harold", "Young,Arthur", "Allen,Albert", "King,Ralph", "Wright,Paul", "Scott,Roy",
              "Green,Louis", "Baker,Carl"]
    write("Qarn/Americans.dat", ["1\t%s" % p for p in people])


PACIFIC_MESSAGES = [
    ("Qarn:", "Qarn"),
    ("hShortRuF", "%s 194%d: fighter pilot"),
    ("hLongRuF", "A US Navy fighter pilot over %s in 194%d"),
    ("Midway", "Midway"),
    ("Midway1Br", "June 1942: the Japanese fleet sails for %s."),
    ("SQ", "You report to %s.\\n"),
    ("CO", "You take command of the squadron.\\n"),
    ("Time&Weather", "{DATE}, {TIME}. Weather {WEATHER}, clouds at {CLOUDS_FT} ft."),
    ("Reinforce", "Japanese aircraft are out for our ships in sector {SECTOR}. Fly {DIR} for {DIST_NM} nm at {ALT_FT} ft."),
    ("GenericIntercept", "Intercept them before they reach the ships."),
    ("Leader", "You lead the flight."),
    ("Wingman", "You fly on {LDR_RANK} {LDR_NAME}'s wing."),
    ("YOURGROUP", "Your group:\\n"),
    ("Route", "Watch your fuel: the way is long and low."),
    ("N", "north"), ("NE", "north-east"), ("E", "east"), ("SE", "south-east"), ("S", "south"),
    ("SW", "south-west"), ("W", "west"), ("NW", "north-west"),
    ("from N", "from the north"), ("to N", "to the north"),
    ("Clear", "clear"), ("Good", "good"), ("Hazy", "hazy"), ("Poor", "poor"), ("Blind", "blind"),
    ("Rain", "rain"), ("Thunderstorm", "thunderstorm"),
    ("RANK0", "Ens."), ("RANK1", "Lt.(jg)"), ("RANK2", "Lt."), ("RANK3", "Lt.Cdr."), ("RANK4", "Cdr."),
    ("RANK5", "Capt."), ("RANK6", "R.Adm."),
    ("FULLRANK0", "Ensign"), ("FULLRANK1", "Lieutenant junior grade"), ("FULLRANK2", "Lieutenant"),
    ("FULLRANK3", "Lieutenant Commander"), ("FULLRANK4", "Commander"), ("FULLRANK5", "Captain"),
    ("FULLRANK6", "Rear Admiral"),
    ("June", "June"),
    ("F4F4", "F4F-4 Wildcat"), ("A6M2", "A6M2 Zero"), ("SBD3", "SBD-3 Dauntless"), ("B5N2", "B5N2 Kate"),
    ("logCAP", "Combat air patrol over the fleet"),
    ("logNone", "Combat air patrol"),
    ("repHeader", "AFTER ACTION REPORT\\n"),
    ("WarIsOver", "The war is over for you."),
    ("recHall", "{FIRSTNAME} {LASTNAME}: {SORTIES} sorties, {AKILLS} victories"),
    ("Retrn", "The squadron moves on.\\n"),
    ("title", "Documents of"),
]


def pacific_messages():
    write("Qarn/Zemt_MessageEn.dat", ["<%s> <%s>" % (key, text) for key, text in PACIFIC_MESSAGES])


def war_end_files():
    for outcome, text in (("V", "Victory in the Pacific."), ("D", "The Pacific is lost."),
                          ("H", "The war in the Pacific has ended.")):
        write("Qarn/US(%s).mis" % outcome, ["[MAIN]", "  MAP Midway/load.ini", "  TIME 12.0", "[Wing]"])
        write("Qarn/US(%s).properties" % outcome, ["Name The end", "Description %s" % text])


def pacific_campaign():
    pacific_nation_file()
    pacific_database()
    pacific_side_file(1)
    pacific_side_file(2)
    pacific_map_data()
    pacific_names()
    pacific_messages()
    war_end_files()


def main():
    conf_ini()
    nation_file()
    war_database("Prokhorovka1")
    war_database("Prokhorovka2")
    map_data()
    places()
    side_file("Prokhorovka1Red", 1)
    side_file("Prokhorovka1Blue", 2)
    front_file()
    names()
    messages()
    pacific_campaign()


if __name__ == "__main__":
    main()
