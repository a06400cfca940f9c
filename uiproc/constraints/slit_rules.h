// Whether the output paper is too short or too long for the finisher that
// cuts the sheet (slit), with the finishing the job combines with it. Each
// compares the paper's short side, or what remains of it once both slit
// positions are cut off, with a fixed limit, and answers 1 when the limit
// is broken. The SlitOff variants ask the same of a job that has not chosen
// slit yet: whether choosing it with the kept positions would work. With
// the model's Slit switch off every one answers 0.
#pragma once

int Cst_IsSlitRemainShort(const void* context);
int Cst_IsSlitPaperShort(const void* context);
int Cst_IsSlitOffPaperShort(const void* context);
int Cst_IsSlitFoldRemainShort(const void* context);
int Cst_IsSlitOffFoldRemainShort(const void* context);
int Cst_IsSlitFoldRemainLong(const void* context);
int Cst_IsSlitOffFoldRemainLong(const void* context);
int Cst_IsSlitBindRemainShort(const void* context);
int Cst_IsSlitNoBindRemainShort(const void* context);
int Cst_IsSlitBindRemainLong(const void* context);
int Cst_IsSlitNoBindRemainLong(const void* context);
int Cst_IsCenterStapleSlitShort(const void* context);
int Cst_IsCenterStapleSlitLong(const void* context);
int Cst_IsOffsetSlitRemainShort(const void* context);
int Cst_IsSlitOffOffsetRemainShort(const void* context);
