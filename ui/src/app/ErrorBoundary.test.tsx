import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { ErrorBoundary } from './ErrorBoundary';

afterEach(() => vi.restoreAllMocks());

it('shows the error card, and Try Again draws the content again', () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  let broken = true;
  function Page() {
    if (broken) throw new Error('map exploded');
    return <p>page is back</p>;
  }
  render(
    <ErrorBoundary>
      <Page />
    </ErrorBoundary>,
  );
  expect(screen.getByText('Something went wrong')).toBeTruthy();
  expect(screen.getByText('map exploded')).toBeTruthy();
  expect(error.mock.calls.some((c) => c[0] === 'ErrorBoundary caught an error:')).toBe(true);

  fireEvent.click(screen.getByText('Try Again'));
  expect(screen.getByText('Something went wrong')).toBeTruthy();

  broken = false;
  fireEvent.click(screen.getByText('Try Again'));
  expect(screen.getByText('page is back')).toBeTruthy();
});
