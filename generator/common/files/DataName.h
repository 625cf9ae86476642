// Names of files that come from data files or the command line.
//
// Such a name is relative to the folder it is read in (the simulator's folder,
// a database's folder). A name that would leave it (an absolute name, a drive
// letter, or ".." above the folder) is refused: the refusal is logged as
// "Refused file name <name>: <reason>" and the run stops through FatalError.
#pragma once

// Returns only when the name stays inside its folder.
void RequireContainedName(const char* name);
