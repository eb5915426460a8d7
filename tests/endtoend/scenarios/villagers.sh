# The villagers above the start (sourced by the scripts beside it). Return
# before frame 7 takes Start. The hero steps left and up to stand below the
# talking villager, talks with Return and pages through its two messages;
# talking again shows its second page, which holds once it has been met.
# Then the hero walks right to the asking villager, whose question comes
# with a choice window; Down moves the cursor to the second choice and
# Return picks it, and the villager answers by it. The captures show the
# windows with their text and the cursor; the game records the hero's
# place every frame.
GAME_ARGS="Test_Of_Main"
FRAMES=470
KEYS="7:Return,45:Left,55:Left,70:Up,85:Up,100:Up,115:Return,160:Return,200:Return,230:Return,270:Return,290:Right,300:Right,310:Right,320:Right,335:Up,350:Return,390:Down,405:Return,445:Return"
CAPTURES="150,190,260,385,400,440"
RECORDED="recorded-values.txt"
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
