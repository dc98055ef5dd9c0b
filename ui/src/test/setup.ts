// Shared set-up of the interface tests.
import { cleanup } from '@testing-library/react';
import { afterEach, beforeEach, vi } from 'vitest';

// jsdom has no 2D canvas and says so on every call; the code under test
// already copes with a canvas that has no context, so answer that quietly.
HTMLCanvasElement.prototype.getContext = (() =>
  null) as typeof HTMLCanvasElement.prototype.getContext;

// Console output is part of what the code does. A test that expects some
// captures it (vi.spyOn(console, level).mockImplementation(...)) and asserts
// it; any other line fails the test, so the log stays clean and a stray error
// does not go unnoticed.
const levels = ['log', 'info', 'warn', 'error', 'debug'] as const;
let unexpected: string[] = [];

beforeEach(() => {
  unexpected = [];
  for (const level of levels) {
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
      unexpected.push(`console.${level}: ${args.map((a) => String(a)).join(' ')}`);
    });
  }
});

afterEach(() => {
  // Unmounts what each test drew (the test globals are off, so Testing
  // Library cannot register this itself).
  cleanup();
  const lines = unexpected;
  unexpected = [];
  if (lines.length > 0) throw new Error(`Unexpected console output:\n${lines.join('\n')}`);
});
