# What the end-to-end run plays on the sample game (sourced by the scripts
# beside it). Frames count the game's flips from 1; keys are SDL scancode
# names, each pressed before its frame and held for two frames (or as many
# as a third field says).
#
# The game starts as a test play, so that F9 shows the variable list over
# the game screen (a flip of its own, held until the decision key) and F8
# held shows the test-play overlay. Frame 5 is the map scene as it stands
# (the sample meadow's tiles, the hero on the path); F9 goes down before
# frame 10, the list is drawn as frame 11, and Return turns its page; F8 is
# held from frame 20 to 25, and frame 23 shows the overlay.
GAME_ARGS="Test_Of_Main"
FRAMES=40
KEYS="10:F9,12:Return,20:F8:6"
CAPTURES="5,11,23"
# Seconds the whole run may take before it counts as hung (the check of
# the check itself sets a shorter one).
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
