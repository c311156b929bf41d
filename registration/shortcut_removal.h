// The Start Menu shortcuts of the installation taken away again.
#pragma once

// For an installation without a log: deletes the link files of the record's shortcuts in
// GroupName under ProgramsDir, then the group folder when that leaves it empty and it is
// none of the shell's own (such as Startup). A group name that would lead outside
// ProgramsDir, or a group folder that is a link or lies below one, is left alone. With a
// log, the links and the group folder are among what it names.
void RemoveShortcuts(void);
