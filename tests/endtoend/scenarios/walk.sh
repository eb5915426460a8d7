# The walk: what this end-to-end run plays on the sample game (sourced by
# the scripts in the folder above). Frames count the game's flips from 1;
# keys are SDL scancode names, each pressed before its frame and held for
# two frames (or as many as a third field says).
#
# The game starts as a test play, so that F9 shows the variable list over
# the game screen (a flip of its own, held until the decision key) and F8
# held shows the test-play overlay. The title's choice waits over the
# meadow (frame 5 shows it) until Return before frame 7 takes Start; F9
# goes down before frame 10, the list is drawn as frame 11, and Return turns
# its page; F8 is held from frame 20 to 25, and frame 23 shows the overlay.
# Then the hero walks right from frame 30 for 120 frames, past the middle
# of the screen to the meadow's right edge, and down from frame 155 until a
# wall stops it: the view follows (frame 190 shows it). The game also
# records the scroll position and the hero's place of every frame
# (RECORDED) and the check compares them too.
GAME_ARGS="Test_Of_Main"
FRAMES=200
KEYS="7:Return,10:F9,12:Return,20:F8:6,30:Right:120,155:Down:40"
CAPTURES="5,11,23,190"
RECORDED="recorded-values.txt"
# The walk must scroll the view both ways.
SCROLLS_ALONG="scroll_x scroll_y"
# Seconds the whole run may take before it counts as hung (the check of
# the check itself sets a shorter one).
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
