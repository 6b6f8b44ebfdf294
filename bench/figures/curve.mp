% SPDX-License-Identifier: AGPL-3.0-or-later
% A MetaPost drawing with labels for the drawings ground truth: a curve
% between two axes, an arrow to its peak and four labels.
outputtemplate := "%j-%c.mps";
prologues := 3;
beginfig(1);
  u := 1cm;
  path p;
  p := (0,0){dir 60} .. (2u,1.5u) .. (4u,0.5u) .. (6u,2u);
  draw (0,0) -- (6.5u,0);
  draw (0,0) -- (0,2.8u);
  draw p withpen pencircle scaled 1.2pt;
  drawarrow (3u,2.6u) -- point 1.5 of p;
  label.rt("Peak", (3u,2.6u));
  label.bot("Depth", (6.5u,0));
  label.lft("Speed", (0,2.8u));
  dotlabel.bot("Start", (0,0));
endfig;
end
