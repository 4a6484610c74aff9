#pragma once
// A realistic project of 65,500 objects (the most a project holds), as a big
// one in use is made: 1,538 folders up to five deep, about 24,000 notes,
// 34,000 memos of about 260 bytes, 8,000 contacts, 20,000 dated items of which
// 6,700 repeat, 10,000 links; names of 10 to 40 characters; about 50 MB of XML.
// The benchmarks and the project tool of the end-to-end measurements make the
// same project from here, so their figures speak of the same thing.
class TScene;

namespace RealisticProject {

constexpr int kObjects = 65500;

// Fills the scene with folders and leaves until it holds `objects` objects
// (those it holds already count). Fewer objects than the full project give
// a project of the same shape, its counts scaled down. The same scene and
// count always give the same project.
void Fill(TScene &scene, int objects = kObjects);

} // namespace RealisticProject
