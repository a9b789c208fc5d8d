#pragma once
// The steps of a file write that a test holds up. The tests are linked so
// that the program's calls of ftruncate (cutting a file to its length) and
// fsync pass through here; a hook set by a test runs before each, in the
// process that set it. No hook: the call goes straight on.

namespace held_steps {

using Hook = void (*)();

void BeforeCut(Hook hook);
void BeforeSync(Hook hook);

} // namespace held_steps
