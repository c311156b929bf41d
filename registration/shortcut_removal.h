// The Start Menu shortcuts of the installation taken away again.
#pragma once

// Deletes the link files the shortcut page made in GroupName under ProgramsDir, then the
// group folder when that leaves it empty. A group name that would lead outside ProgramsDir,
// or a group folder that is a link or lies below one, is left alone.
void RemoveShortcuts(void);
