// The update pass: keyboard and rules, once per frame before drawing.
#pragma once
void UpdateProc();
