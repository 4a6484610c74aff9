#pragma once

class TScene;
class TFormGraph;

// Fetches the desktop's icons of every local link's file or folder afresh,
// after files were attached: the renderer's 32-pixel file icon list is
// emptied first and gets one entry per link whose target exists.
//
// The links keep the icon number of their file's kind: the work field draws
// that number from the icon archive, where a position in the fetched list
// names some other picture, or none at all.
void RebuildLinkFileIcons(TScene &scene, TFormGraph &graph);
