// How the interface reads a failed call: whether the session was refused, and
// what the player is told. Pages take both from here, never from the client.

export { ApiError, failureReason, isAuthFailure } from '../host/apiClient';
