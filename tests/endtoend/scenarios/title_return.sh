# Back to the title: what this end-to-end run plays on the sample game
# (sourced by the scripts in the folder above). Frames count the game's
# flips from 1; keys are SDL scancode names, each pressed before its frame
# and held for two frames (or as many as a third field says).
#
# Return before frame 7 takes Start: the lantern picture drifts across the
# field (frame 48 shows it). Home, pressed before frame 50 for one frame,
# returns to the title while the lantern is on screen: the title section
# builds the game afresh, and frame 64 shows the title picture, the banner
# and the choice again. Return before frame 70 takes Start once more: the
# lantern, whose file was on screen at the return, drifts again (frame 100
# shows it early in its move, already turning).
GAME_ARGS="Test_Of_Main"
FRAMES=110
KEYS="7:Return,50:Home:1,70:Return"
CAPTURES="48,64,100"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
